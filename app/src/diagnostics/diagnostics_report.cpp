/*
 * Gathers the diagnostics report as one JSON object, section after section: Codex, the applied
 * theme, the pages, then files, background entries and log. The port is read once at the start, so
 * the Codex and page sections speak of the same one. The applied theme is looked up before the
 * pages because page_findings is given the theme expected there. Disk work goes through
 * run_blocking, and a theme or log that cannot be read is noted in its own section while the
 * report goes on.
 */
#include "diagnostics/diagnostics_report.hpp"

#include "diagnostics/background_findings.hpp"
#include "diagnostics/codex_findings.hpp"
#include "diagnostics/file_findings.hpp"
#include "diagnostics/page_findings.hpp"
#include "inject/theme_payload.hpp"
#include "logging/log_file.hpp"
#include "package/theme_package.hpp"
#include "platform/whole_file.hpp"
#include "library/builtin_themes_dir.hpp"
#include "library/local_themes.hpp"

#include <filesystem>
#include <tuple>

namespace tintorel::app {
namespace {

namespace bj = boost::json;
constexpr std::size_t problems_shown = 10;

// The theme settings.json names as applied, and its package from the library or why
// it could not be loaded.
struct AppliedLookup {
  std::string id;
  Result<package::ThemePackage> package;
};

// Empty only when no theme is recorded as applied. A recorded theme that has left the library, or
// whose package does not load, still comes back with its id and the reason. Blocking.
std::optional<AppliedLookup> lookup_applied_theme(AppContext& context) {
  auto id = context.settings.load().applied_theme_id;
  if (!id) return std::nullopt;
  const auto row = find_local_theme(context.paths, builtin_themes_dir(), *id, context.summaries);
  if (!row) return AppliedLookup{*id, std::unexpected("theme `" + *id + "` is not in the library")};
  return AppliedLookup{*id, package::load_theme_package(row->location)};
}

bj::value applied_entry(const std::optional<AppliedLookup>& applied) {
  if (!applied) return nullptr;
  const auto& package = applied->package;
  if (!package) {
    return bj::object{{"id", applied->id}, {"displayName", nullptr}, {"version", nullptr}, {"error", package.error()}};
  }
  return bj::object{{"id", applied->id}, {"displayName", package->display_name}, {"version", package->version},
                    {"error", nullptr}};
}

// Empty both when no theme is applied and when its package failed to load; applied_entry is what
// tells the two apart in the report.
std::optional<ExpectedTheme> expected_theme(const std::optional<AppliedLookup>& applied) {
  if (!applied || !applied->package) return std::nullopt;
  return ExpectedTheme{inject::theme_record_of(*applied->package), applied->package->codex.css};
}

bj::object log_findings(const AppPaths& paths) {
  const auto path = log_file_path(paths);
  bj::object entry{{"path", path ? bj::value(path->string()) : bj::value(nullptr)},
                   {"problems", bj::array()},
                   {"error", path ? bj::value(nullptr) : bj::value(path.error())}};
  // A log file that does not exist yet is no problem: the entry keeps its path, an empty list and
  // a null error. Only a path that cannot be named or a file that cannot be read sets `error`.
  std::error_code missing;
  if (!path || !std::filesystem::exists(*path, missing)) return entry;
  const auto text = platform::read_whole_file(*path);
  if (!text) {
    entry["error"] = text.error();
    return entry;
  }
  bj::array& problems = entry["problems"].as_array();
  for (std::string& line : last_problems(*text, problems_shown)) problems.emplace_back(std::move(line));
  return entry;
}

}  // namespace

Task<bj::object> diagnostics_report(AppContext& context) {
  const std::uint16_t port = context.monitor.port();
  auto codex = co_await codex_findings(context, port);
  auto lookup = [&context] { return lookup_applied_theme(context); };
  const auto applied = co_await context.runtime.run_blocking(std::move(lookup));
  const auto expected = expected_theme(applied);
  auto pages = co_await page_findings(context, port, expected);
  // One trip to the blocking pool covers all three sections.
  auto files = [&context] {
    return std::tuple(file_findings(context.paths), background_findings(context.paths, context.settings.load()),
                      log_findings(context.paths));
  };
  auto [file_entries, background, log_entry] = co_await context.runtime.run_blocking(std::move(files));
  // at() throws when a key is absent, so page_findings has to supply both `pages` and `error`,
  // whatever it found.
  co_return bj::object{
      {"codex", std::move(codex)},
      {"appliedTheme", applied_entry(applied)},
      {"pages", std::move(pages.at("pages"))},
      {"pagesError", std::move(pages.at("error"))},
      {"files", std::move(file_entries)},
      {"background", std::move(background)},
      {"log", std::move(log_entry)},
  };
}

}  // namespace tintorel::app
