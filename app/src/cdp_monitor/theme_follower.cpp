#include "cdp_monitor/theme_follower.hpp"

#include "cdp/target_list.hpp"
#include "inject/injection_engine.hpp"
#include "inject/theme_payload.hpp"
#include "log/log.hpp"
#include "package/theme_package.hpp"
#include "result.hpp"
#include "runtime/task.hpp"
#include "theme_catalog/builtin_themes_dir.hpp"
#include "theme_catalog/local_themes.hpp"

#include <algorithm>
#include <set>

namespace tintorel::app {
namespace {

using namespace std::chrono_literals;
constexpr std::string_view log_target = "tintorel_app_lib::cdp_monitor";
constexpr std::chrono::milliseconds listing_budget = 1200ms;
constexpr std::chrono::milliseconds injection_budget = 120s;

// The applied theme's payload, from its package in the library.
Result<inject::RenderedTheme> render_applied(const AppPaths& paths, const std::string& theme_id) {
  const auto row = find_local_theme(paths, builtin_themes_dir(), theme_id, process_summary_cache());
  if (!row) return std::unexpected("theme `" + theme_id + "` is not in the library");
  const auto package = package::load_theme_package(row->location);
  if (!package) return std::unexpected(package.error());
  return inject::render_theme(*package);
}

}  // namespace

Task<void> ThemeFollower::follow(AppContext& context, CdpServerStatus status) {
  if (!status.connected) co_return;
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(retry_after_, [now](const auto& item) { return item.second <= now; });

  const auto held = context.early_scripts.target_ids();
  const std::set<std::string> themed(held.begin(), held.end());
  const bool all_themed = std::ranges::all_of(status.targets, [&](const CdpTargetInfo& target) {
    return themed.contains(target.id) || retry_after_.contains(target.id);
  });
  if (all_themed) co_return;
  auto load = [&settings = context.settings] { return settings.load().applied_theme_id; };
  const auto applied = co_await context.runtime.run_blocking(std::move(load));
  if (!applied) co_return;

  auto listed = co_await cdp::list_codex_targets(status.port, listing_budget);
  if (!listed) co_return;
  std::vector<cdp::CdpTarget> unthemed;
  for (cdp::CdpTarget& target : *listed) {
    if (!themed.contains(target.id) && !retry_after_.contains(target.id)) unthemed.push_back(std::move(target));
  }
  if (unthemed.empty()) co_return;

  const std::string theme_id = *applied;
  auto render = [&paths = context.paths, theme_id] { return render_applied(paths, theme_id); };
  auto rendered = co_await context.runtime.run_blocking(std::move(render));
  if (rendered) {
    log::info(log_target, "theme {} follows Codex into {} new page(s)", inject::theme_key(rendered->record),
              unthemed.size());
    auto injected = co_await inject::inject_theme_into(context.early_scripts, unthemed, injection_budget,
                                                       std::move(rendered->payload), rendered->record);
    if (injected) co_return;
    rendered = std::unexpected(std::move(injected.error()));
  }
  log::warn(log_target, "theme {} could not follow Codex into a new page (trying again in {} s): {}", theme_id,
            retry_pause.count(), rendered.error());
  for (const cdp::CdpTarget& target : unthemed) retry_after_[target.id] = now + retry_pause;
}

}  // namespace tintorel::app
