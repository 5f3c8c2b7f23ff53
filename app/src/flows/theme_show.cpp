/*
 * Shows a theme in Codex's pages for a while and then puts back what belongs there. begin() lists
 * the pages and injects the theme, again() swaps in a newer version, and end() either injects the
 * applied theme or removes the injected one. begin() and end() pass their outcomes through
 * reported(). The object must outlive the tasks it returns, since they use its members.
 */
#include "flows/theme_show.hpp"

#include "cdp/target_list.hpp"
#include "inject/inject_budget.hpp"
#include "inject/injection_engine.hpp"
#include "log/log.hpp"
#include "logging/log_targets.hpp"
#include "library/library_theme_payload.hpp"

namespace tintorel::app {
namespace {

// The applied theme, when there is one and the show gives it back.
Task<std::optional<inject::RenderedTheme>> theme_to_give_back(AppContext& context, AfterShow after) {
  if (after != AfterShow::applied_theme) co_return std::nullopt;
  auto render = [&context]() -> std::optional<inject::RenderedTheme> {
    // Loaded when the show ends, not when it began, so a theme applied in between is the one given
    // back.
    const auto applied = context.settings.load().applied_theme_id;
    if (!applied) return std::nullopt;
    auto rendered = render_library_theme(context.paths, context.summaries, *applied);
    // An applied theme that no longer renders counts as none, so end() falls back to removing the
    // shown theme.
    if (!rendered) {
      log::warn(log_targets::commands, "the applied theme {} cannot be shown again: {}", *applied, rendered.error());
      return std::nullopt;
    }
    return std::move(*rendered);
  };
  co_return co_await context.runtime.run_blocking(std::move(render));
}

}  // namespace

Result<std::vector<PageOutcome>> ShownTheme::reported(const Result<inject::InjectReport>& report) const {
  // An engine error goes back to the caller without a call to the watcher.
  if (!report) return std::unexpected(report.error());
  auto outcomes = page_outcomes_of(report->targets);
  report_.pages(outcomes);
  return outcomes;
}

Task<Result<std::vector<PageOutcome>>> ShownTheme::begin(inject::RenderedTheme theme,
                                                         std::chrono::milliseconds listing) {
  auto targets = co_await cdp::list_codex_targets(port_, listing);
  if (!targets) co_return std::unexpected(std::move(targets.error()));
  auto injected = co_await inject::inject_theme_into(context_.early_scripts, std::move(*targets), inject::inject_budget,
                                                     std::move(theme.payload), std::move(theme.record));
  // The outcome of end() is dropped in favour of the injection error, but end() still reports its
  // pages, so a watcher may see outcomes although begin() fails.
  if (!injected) {
    // Some pages may show it already: none keeps it.
    (void)co_await end();
    co_return std::unexpected(std::move(injected.error()));
  }
  co_return reported(injected);
}

Task<Result<std::vector<PageOutcome>>> ShownTheme::again(inject::RenderedTheme theme) {
  auto injected = co_await inject::reinject_theme(context_.early_scripts, port_, inject::inject_budget,
                                                  std::move(theme.payload), std::move(theme.record));
  // Unlike begin(), a failure here does not end the show; the caller decides whether to call
  // end().
  if (!injected) co_return std::unexpected(std::move(injected.error()));
  co_return page_outcomes_of(injected->targets);
}

Task<Result<std::vector<PageOutcome>>> ShownTheme::end() {
  auto applied = co_await theme_to_give_back(context_, after_);
  if (!applied) {
    const auto removed = co_await inject::remove_injected_theme(context_.early_scripts, port_, inject::inject_budget);
    co_return reported(removed);
  }
  const auto given_back = co_await inject::inject_theme(context_.early_scripts, port_, inject::inject_budget,
                                                        std::move(applied->payload), std::move(applied->record));
  co_return reported(given_back);
}

}  // namespace tintorel::app
