/*
 * Undoes an applied theme in a fixed order: end a running try, restore the config, bring up Codex,
 * clean its pages, then clear the applied theme id. The config comes first so that a restarted
 * Codex reads the restored appearance. File work goes through run_blocking, while the Codex and
 * page steps are awaited directly. Failures in the config, a needed restart or the settings end
 * the flow; the others travel inside RestoredLook.
 */
#include "flows/restore_theme_flow.hpp"

#include "codex_config/codex_config_paths.hpp"
#include "codex_config/restore_codex_appearance.hpp"
#include "logging/log_targets.hpp"
#include "inject/inject_budget.hpp"
#include "inject/injection_engine.hpp"
#include "flows/theme_trial.hpp"
#include "log/log.hpp"

#include <fmt/format.h>

namespace tintorel::app {
namespace {

Result<CodexConfigRestore> restore_config(const AppPaths& paths) {
  const auto backup = config_backup_path(paths);
  // Without a backup path, Codex's config is not touched.
  if (!backup) return std::unexpected(backup.error());
  return restore_codex_appearance(codex_config_path(), *backup);
}

// Restarted when the appearance changed, so that Codex reads it; else only made to
// answer, for the theme to come out of its pages.
Task<Result<std::string>> bring_up_codex(AppContext& context, std::uint16_t port, bool appearance_changed) {
  if (appearance_changed) {
    auto restarted = co_await context.launcher.restart_codex(port);
    if (!restarted) {
      co_return std::unexpected(fmt::format(
          "config restored, but Codex restart failed (appearance may not update until restart): {}",
          restarted.error()));
    }
    log::info(log_targets::commands, "{}", *restarted);
    co_return restarted;
  }
  auto ensured = co_await context.launcher.ensure_codex_cdp(port);
  if (ensured) {
    log::info(log_targets::commands, "{}", *ensured);
  } else {
    log::warn(log_targets::commands, "ensure Codex for restore remove: {}", ensured.error());
  }
  co_return ensured;
}

}  // namespace

Task<Result<RestoredLook>> restore_theme_flow(AppContext& context, StepReporter report) {
  // end_trial takes the theme_change lock itself, so it has to finish before this flow takes the
  // same lock.
  co_await end_trial(context, TrialEnd::replaced);
  // Held until the record is cleared, so that no follower pass themes a cleaned page again.
  const auto held = co_await context.theme_change.lock();
  auto restore = [&context] { return restore_config(context.paths); };
  auto config = co_await context.runtime.run_blocking(std::move(restore));
  if (!config) co_return std::unexpected(std::move(config.error()));
  log::info(log_targets::commands, "theme-tool restore ok config={} backup={} appearance_changed={}", config->config,
            config->backup, config->appearance_changed);

  const std::uint16_t port = context.monitor.port();
  report.step(fmt::format("Making sure Codex answers on port {}\u2026", port));
  auto codex = co_await bring_up_codex(context, port, config->appearance_changed);
  // When the appearance did not change, a failed `codex` is kept for the result and the page
  // cleaning is still tried.
  if (!codex && config->appearance_changed) co_return std::unexpected(std::move(codex.error()));

  report.step("Taking the theme out of Codex's pages\u2026");
  auto pages = co_await inject::remove_injected_theme(context.early_scripts, port, inject::inject_budget);
  if (!pages) log::warn(log_targets::commands, "CDP remove after restore: {}", pages.error());

  auto forget = [&context] {
    return context.settings.update([](AppSettings& settings) { settings.applied_theme_id.reset(); });
  };
  // Runs even when the pages could not be cleaned, so the record is cleared either way. A failed
  // save returns here, before page outcomes are reported, though config and pages may have changed
  // already.
  if (auto saved = co_await context.runtime.run_blocking(std::move(forget)); !saved) {
    co_return std::unexpected(std::move(saved.error()));
  }
  // Page outcomes exist only if the removal ran; otherwise its error takes their place, and
  // report.pages is not called.
  Result<std::vector<PageOutcome>> outcomes =
      pages ? Result<std::vector<PageOutcome>>(page_outcomes_of(pages->targets)) : std::unexpected(pages.error());
  if (outcomes) report.pages(*outcomes);
  co_return RestoredLook{std::move(*config), std::move(codex), std::move(outcomes)};
}

}  // namespace tintorel::app
