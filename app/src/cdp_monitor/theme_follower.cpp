#include "cdp_monitor/theme_follower.hpp"

#include "cdp/target_list.hpp"
#include "inject/inject_budget.hpp"
#include "inject/injection_engine.hpp"
#include "inject/theme_payload.hpp"
#include "log/log.hpp"
#include "logging/log_targets.hpp"
#include "result.hpp"
#include "runtime/task.hpp"
#include "library/library_theme_payload.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <set>

namespace tintorel::app {
namespace {

using namespace std::chrono_literals;
constexpr std::chrono::milliseconds listing_budget = 1200ms;

std::set<std::string> held_pages(inject::EarlyScriptRegistry& registry) {
  const auto held = registry.target_ids();
  return {held.begin(), held.end()};
}

// Renders the applied theme and themes the pages with it.
Task<Result<void>> bring_theme(AppContext& context, const std::string& theme_id, std::vector<cdp::CdpTarget> pages) {
  auto render = [&context, theme_id] { return render_library_theme(context.paths, context.summaries, theme_id); };
  auto rendered = co_await context.runtime.run_blocking(std::move(render));
  if (!rendered) co_return std::unexpected(std::move(rendered.error()));
  log::info(log_targets::cdp_monitor, "theme {} follows Codex into {} new page(s)", inject::theme_key(rendered->record), pages.size());
  auto injected = co_await inject::inject_theme_into(context.early_scripts, std::move(pages), inject::inject_budget,
                                                     std::move(rendered->payload), rendered->record);
  if (!injected) co_return std::unexpected(std::move(injected.error()));
  co_return Result<void>();
}

}  // namespace

Task<void> ThemeFollower::follow(AppContext& context, CdpServerStatus status) {
  if (!status.connected) co_return;
  auto held_lock = co_await context.theme_change.lock();
  // The pages show the tried theme; the applied one comes back when the try ends.
  if (context.trial.running) co_return;
  std::erase_if(retry_after_, [now = std::chrono::steady_clock::now()](const auto& item) { return item.second <= now; });
  auto load = [&settings = context.settings] { return settings.load().applied_theme_id; };
  const auto applied = co_await context.runtime.run_blocking(std::move(load));
  // An apply or restore of this process changed the held pages: they hold what it recorded.
  if (context.early_scripts.version() != seen_version_) held_theme_ = applied;
  const auto done = [&] {
    held_theme_ = applied;
    seen_version_ = context.early_scripts.version();
  };

  if (!applied) {
    // Restored by another process: what this one holds would theme the pages again at
    // their next load.
    if (held_theme_ && !context.early_scripts.target_ids().empty()) {
      log::info(log_targets::cdp_monitor, "theme {} was restored elsewhere; taking it out of Codex's pages", *held_theme_);
      auto removed = co_await inject::remove_injected_theme(context.early_scripts, status.port, inject::inject_budget);
      if (!removed) log::warn(log_targets::cdp_monitor, "taking out theme {}: {}", *held_theme_, removed.error());
    }
    done();
    co_return;
  }
  // Another process applied another theme: every page holds the old one.
  const bool replaced = held_theme_ && *held_theme_ != *applied;
  if (replaced) retry_after_.clear();
  const std::set<std::string> themed = replaced ? std::set<std::string>() : held_pages(context.early_scripts);
  const bool all_themed = std::ranges::all_of(status.targets, [&](const CdpTargetInfo& target) {
    return themed.contains(target.id) || retry_after_.contains(target.id);
  });
  if (all_themed) {
    done();
    co_return;
  }

  auto listed = co_await cdp::list_codex_targets(status.port, listing_budget);
  if (!listed) co_return;
  std::vector<cdp::CdpTarget> unthemed;
  for (cdp::CdpTarget& target : *listed) {
    if (!themed.contains(target.id) && !retry_after_.contains(target.id)) unthemed.push_back(std::move(target));
  }
  if (unthemed.empty()) co_return;

  const std::string theme_id = *applied;
  const auto brought = co_await bring_theme(context, theme_id, unthemed);
  done();
  if (!brought) {
    log::warn(log_targets::cdp_monitor, "theme {} could not follow Codex into a new page (trying again in {} s): {}", theme_id,
              retry_pause.count(), brought.error());
  }
  // A page themed now whose early script could not be registered would lose the theme
  // at its next load, and be themed again at every pass, payload and all: it waits too.
  const std::set<std::string> now_held = held_pages(context.early_scripts);
  const auto retry_at = std::chrono::steady_clock::now() + retry_pause;
  for (const cdp::CdpTarget& target : unthemed) {
    if (now_held.contains(target.id)) continue;
    if (brought) {
      log::warn(log_targets::cdp_monitor, "theme {} is in page {} but not kept for its reloads (trying again in {} s)", theme_id,
                target.id, retry_pause.count());
    }
    retry_after_[target.id] = retry_at;
  }
}

Task<void> run_theme_follower(AppContext& context, std::function<bool()> followed_elsewhere) {
  ThemeFollower follower;
  boost::asio::steady_timer pause(co_await boost::asio::this_coro::executor);
  std::uint64_t seen = 0;
  while (true) {
    pause.expires_after(follower_look);
    co_await pause.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
    const std::uint64_t statuses = context.monitor.statuses();
    if (statuses == seen) continue;
    seen = statuses;
    if (!followed_elsewhere || !followed_elsewhere()) co_await follower.follow(context, context.monitor.status());
  }
}

}  // namespace tintorel::app
