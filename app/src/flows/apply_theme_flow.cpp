/*
 * Carries out an apply as one run of steps under the theme_change lock: find or download the
 * package, load it, write Codex's config, get Codex to answer, theme its pages, save the id. Each
 * step uses results of earlier ones, so the order matters, and the id is saved only after the
 * pages took the theme. File work goes through run_blocking with lambdas that refer to the
 * coroutine's own variables; this holds because each is awaited before those variables change or
 * end.
 */
#include "flows/apply_theme_flow.hpp"

#include "codex_config/codex_config_paths.hpp"
#include "codex_config/write_codex_appearance.hpp"
#include "inject/inject_budget.hpp"
#include "inject/injection_engine.hpp"
#include "inject/theme_payload.hpp"
#include "flows/theme_trial.hpp"
#include "log/log.hpp"
#include "package/load_package_file.hpp"
#include "package/theme_package.hpp"
#include "text/trim.hpp"
#include "library/builtin_themes_dir.hpp"
#include "theme_catalog/download_theme.hpp"
#include "library/local_themes.hpp"
#include "logging/log_targets.hpp"

#include <fmt/format.h>

#include <filesystem>

namespace tintorel::app {
namespace {

// The package file of the theme: the library's, or one downloaded into the library.
Task<Result<std::filesystem::path>> package_file_for(AppContext& context, const std::string& theme_id,
                                                     const std::optional<std::string>& theme_url,
                                                     const StepReporter& report) {
  auto find = [&context, &theme_id] {
    return find_local_theme(context.paths, builtin_themes_dir(), theme_id, context.summaries);
  };
  const auto installed = co_await context.runtime.run_blocking(std::move(find));
  std::error_code error;
  // Being found is not enough: the file must still be there, otherwise the theme is downloaded as
  // if it were not installed. The error_code form gives false instead of throwing.
  if (installed && std::filesystem::is_regular_file(installed->location, error)) {
    co_return std::filesystem::path(installed->location);
  }

  // No URL, an empty one and one of blanks only all end up empty here and get the same answer
  // below.
  const std::string url(theme_url ? text::trim_whitespace(*theme_url) : std::string_view());
  if (url.empty()) {
    co_return std::unexpected(
        fmt::format("theme `{}` is not installed and no theme_url was provided to download it", theme_id));
  }
  report.step(fmt::format("Downloading {}\u2026", url));
  // The package must be the theme asked for: another id would go into the library and
  // replace that theme's files.
  std::vector<std::string> expected_ids(1, theme_id);
  auto downloaded = co_await download_theme(context.runtime, context.paths, context.summaries, url,
                                            http::Progress(), std::move(expected_ids));
  if (!downloaded) co_return std::unexpected(std::move(downloaded.error()));
  co_return std::filesystem::path(downloaded->location);
}

Result<package::ThemePackage> load_package(const std::filesystem::path& file) {
  std::error_code error;
  // Tested apart from the loading, so that a missing file or a folder gets its own message instead
  // of being called an invalid package.
  if (!std::filesystem::is_regular_file(file, error)) {
    return std::unexpected(fmt::format("theme package path is not a file: {}", file.string()));
  }
  auto loaded = package::load_package_file(file);
  if (!loaded) {
    // The loader's own error is not passed on; this sentence with the path takes its place.
    return std::unexpected(
        fmt::format("file is not a valid theme package (JSON with format tintorel): {}", file.string()));
  }
  return package::theme_package_of(std::move(*loaded), file);
}

Result<CodexConfigUpdate> write_config(const AppPaths& paths, const package::ThemePackage& package) {
  const auto backup = config_backup_path(paths);
  // Settled before anything is written: without a place for the backup the config is not touched.
  if (!backup) return std::unexpected(backup.error());
  return write_codex_appearance(package.id, package.codex.base_theme, codex_config_path(), *backup);
}

}  // namespace

// The id, the URL and the reporter are taken by value so that they live in the coroutine's frame
// across its awaits. The context is only referred to and must outlive the run.
Task<Result<AppliedTheme>> apply_theme_flow(AppContext& context, std::string theme_id,
                                            std::optional<std::string> theme_url, StepReporter report) {
  // Happens before the lock below is asked for, so the lock does not cover the end of the trial.
  co_await end_trial(context, TrialEnd::replaced);
  // No follower pass and no other apply or restore runs until this one has ended.
  const auto held = co_await context.theme_change.lock();
  // Codex is started and themed on the port in force now, even when it changes meanwhile.
  const std::uint16_t port = context.monitor.port();
  const auto file = co_await package_file_for(context, theme_id, theme_url, report);
  if (!file) co_return std::unexpected(file.error());
  auto load = [&file] { return load_package(*file); };
  auto package = co_await context.runtime.run_blocking(std::move(load));
  if (!package) co_return std::unexpected(std::move(package.error()));

  // Written before Codex is reached, so a Codex started by this run already finds the new
  // appearance in its config.
  auto write = [&context, &package] { return write_config(context.paths, *package); };
  auto config = co_await context.runtime.run_blocking(std::move(write));
  if (!config) co_return std::unexpected(std::move(config.error()));
  log::info(log_targets::commands,
            "theme-tool apply ok theme={} applied={} config={} backup={} appearance_theme_changed={} config_changed={}",
            config->theme, config->applied, config->config, config->backup, config->appearance_theme_changed,
            config->config_changed);

  report.step(fmt::format("Making sure Codex answers on port {}\u2026", port));
  // Takes the port read at the start, the same one the injection uses; reading it anew could start
  // Codex on one port and look for its pages on another.
  auto codex = co_await context.launcher.ensure_codex_cdp(port);
  if (!codex) {
    co_return std::unexpected(fmt::format(
        "could not reach Codex CDP on port {}: {}. Open Codex/ChatGPT with remote debugging, then retry.", port,
        codex.error()));
  }
  log::info(log_targets::commands, "{}", *codex);

  auto rendered = inject::render_theme(*package);
  // Rendering can fail too, and by now the config is written and Codex answers.
  if (!rendered) co_return std::unexpected(std::move(rendered.error()));
  report.step("Theming Codex's pages\u2026");
  // The payload and the record come from the same rendering and are both moved out here, so
  // `rendered` must not be used afterwards.
  auto pages = co_await inject::inject_theme(context.early_scripts, port, inject::inject_budget,
                                             std::move(rendered->payload), std::move(rendered->record));
  if (!pages) {
    log::error(log_targets::commands, "CDP inject failed: {}", pages.error());
    // Says that the config was applied, because that part stays in force although the theme did
    // not get into the pages.
    co_return std::unexpected(
        fmt::format("config applied for `{}`, but Codex skin inject failed: {}", package->id, pages.error()));
  }

  // `id` refers to the package's own string, so the package must stay whole until the update has
  // been awaited. The change handed to update sets this one field and leaves the other settings
  // alone.
  auto record = [&context, &id = package->id] {
    return context.settings.update([&id](AppSettings& settings) { settings.applied_theme_id = id; });
  };
  // A failure here is returned as an error although the pages are already themed, and their
  // outcomes are then not reported.
  if (auto saved = co_await context.runtime.run_blocking(std::move(record)); !saved) {
    co_return std::unexpected(std::move(saved.error()));
  }
  log::info(log_targets::commands, "theme apply complete id={}", package->id);
  auto outcomes = page_outcomes_of(pages->targets);
  // Must come before the return, which moves the outcomes into the result.
  report.pages(outcomes);
  co_return AppliedTheme{package->id, package->display_name, std::move(*config), std::move(*codex), std::move(outcomes)};
}

}  // namespace tintorel::app
