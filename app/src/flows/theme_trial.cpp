#include "flows/theme_trial.hpp"

#include "flows/theme_show.hpp"
#include "log/log.hpp"
#include "logging/log_targets.hpp"
#include "package/parse_package.hpp"
#include "package/theme_package.hpp"
#include "theme_catalog/download_theme.hpp"
#include "library/library_theme_payload.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>

#include <optional>

namespace tintorel::app {
namespace {

// A try does not start Codex: when no page answers within this, the try fails at once
// rather than holding up applies and restores, which wait for it.
constexpr std::chrono::milliseconds listing_limit{3000};

Result<inject::RenderedTheme> render_catalog_package(const std::string& url) {
  auto bytes = download_package_bytes(url);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  auto file = package::parse_package_text(*bytes);
  if (!file) return std::unexpected(std::move(file.error()));
  auto package = package::theme_package_of(std::move(*file), url);
  if (!package) return std::unexpected(std::move(package.error()));
  return inject::render_theme(*package);
}

Task<Result<inject::RenderedTheme>> render_trial_theme(AppContext& context, const TrialTheme& theme,
                                                       const StepReporter& report) {
  if (theme.from == TrialTheme::From::library) {
    auto render = [&context, &theme] { return render_library_theme(context.paths, context.summaries, theme.name); };
    co_return co_await context.runtime.run_blocking(std::move(render));
  }
  report.step(fmt::format("Downloading {}\u2026", theme.name));
  auto download = [&theme] { return render_catalog_package(theme.name); };
  co_return co_await context.runtime.run_blocking(std::move(download));
}

// Ends the try numbered `number` (any try without one) if it still runs, with the lock
// held. Without a reason the page is not told: it asked for what ended the try.
Task<bool> end_held_trial(AppContext& context, std::optional<TrialEnd> reason, std::optional<std::uint64_t> number) {
  ThemeTrial& trial = context.trial;
  if (!trial.running || (number && *number != trial.number)) co_return false;
  ShownTheme shown(context, trial.port, AfterShow::applied_theme, {});
  if (const auto ended = co_await shown.end(); !ended) {
    log::warn(log_targets::commands, "the tried theme could not be taken out of every page: {}", ended.error());
  }
  trial.running = false;
  if (reason) {
    log::info(log_targets::commands, "try ended ({})", trial_end_name(*reason));
    context.shell.emit("try-ended", boost::json::object{{"reason", trial_end_name(*reason)}});
  }
  co_return true;
}

// Ends the try numbered `number` (any try without one) if it still runs. Only a try
// that runs waits for the other processes' turn: with none, there is nothing to take out
// of the pages, and closing the window need not wait for another Tintorel's work.
Task<bool> end_running_trial(AppContext& context, TrialEnd reason, std::optional<std::uint64_t> number) {
  auto held = co_await context.theme_change.lock_in_process();
  if (!context.trial.running || (number && *number != context.trial.number)) co_return false;
  co_await context.theme_change.add_across_processes(held);
  co_return co_await end_held_trial(context, reason, number);
}

Task<void> end_at_limit(AppContext& context, std::uint64_t number, std::chrono::milliseconds limit) {
  boost::asio::steady_timer timer(context.runtime.executor(), limit);
  co_await timer.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
  co_await end_running_trial(context, TrialEnd::timeout, number);
}

}  // namespace

std::string_view trial_end_name(TrialEnd reason) {
  switch (reason) {
    case TrialEnd::timeout: return "timeout";
    case TrialEnd::stopped: return "stopped";
    case TrialEnd::replaced: return "replaced";
  }
  return "stopped";
}

Task<Result<std::chrono::seconds>> start_trial(AppContext& context, TrialTheme theme, StepReporter report) {
  auto rendered = co_await render_trial_theme(context, theme, report);
  const auto held = co_await context.theme_change.lock();
  ThemeTrial& trial = context.trial;
  const std::uint16_t port = context.monitor.port();
  // The new theme replaces the old one page by page, unless it cannot be shown or the
  // port has changed since; then the old one goes first.
  if (!rendered || trial.port != port) co_await end_held_trial(context, std::nullopt, std::nullopt);
  if (!rendered) co_return std::unexpected(std::move(rendered.error()));
  const bool replacing = std::exchange(trial.running, false);
  ++trial.number;

  report.step("Theming Codex's pages\u2026");
  ShownTheme shown(context, port, AfterShow::applied_theme, report);
  const auto pages = co_await shown.begin(std::move(*rendered), listing_limit);
  if (!pages) {
    // A listing that failed themed nothing, but the try before may still be in the pages.
    if (replacing) (void)co_await shown.end();
    co_return std::unexpected(pages.error());
  }
  trial.running = true;
  trial.port = port;
  log::info(log_targets::commands, "trying {} for {} ms", theme.name, trial.limit.count());
  boost::asio::co_spawn(context.runtime.executor(), end_at_limit(context, trial.number, trial.limit),
                        boost::asio::detached);
  co_return std::chrono::ceil<std::chrono::seconds>(trial.limit);
}

Task<bool> end_trial(AppContext& context, TrialEnd reason) {
  co_return co_await end_running_trial(context, reason, std::nullopt);
}

}  // namespace tintorel::app
