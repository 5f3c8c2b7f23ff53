#include "diagnostics/diagnostics_report.hpp"

#include "diagnostics/codex_findings.hpp"
#include "diagnostics/file_findings.hpp"
#include "diagnostics/page_findings.hpp"
#include "inject/theme_payload.hpp"
#include "logging/log_file.hpp"
#include "package/theme_package.hpp"
#include "platform/whole_file.hpp"
#include "theme_catalog/builtin_themes_dir.hpp"
#include "theme_catalog/local_themes.hpp"

#include <filesystem>

namespace tintorel::app {
namespace {

namespace bj = boost::json;
constexpr std::size_t problems_shown = 10;

// The applied theme from settings.json, loaded from the library, or why it could not be.
struct AppliedLookup {
  std::optional<std::string> id;
  Result<ExpectedTheme> theme = std::unexpected(std::string());
  std::string display_name;
};

AppliedLookup applied_theme(AppContext& context) {
  AppliedLookup lookup{.id = context.settings.load().applied_theme_id, .theme = std::unexpected(std::string()), .display_name = {}};
  if (!lookup.id) return lookup;
  const auto row = find_local_theme(context.paths, builtin_themes_dir(), *lookup.id, context.summaries);
  if (!row) {
    lookup.theme = std::unexpected("theme `" + *lookup.id + "` is not in the library");
    return lookup;
  }
  auto package = package::load_theme_package(row->location);
  if (!package) {
    lookup.theme = std::unexpected(std::move(package.error()));
    return lookup;
  }
  lookup.display_name = package->display_name;
  lookup.theme = ExpectedTheme{inject::theme_record_of(*package), std::move(package->codex.css)};
  return lookup;
}

bj::value applied_entry(const AppliedLookup& lookup) {
  if (!lookup.id) return nullptr;
  if (!lookup.theme) return bj::object{{"id", *lookup.id}, {"displayName", nullptr}, {"version", nullptr},
                                       {"error", lookup.theme.error()}};
  return bj::object{{"id", *lookup.id}, {"displayName", lookup.display_name},
                    {"version", lookup.theme->record.version}, {"error", nullptr}};
}

bj::object log_findings(const AppPaths& paths) {
  const auto path = log_file_path(paths);
  if (!path) return {{"path", nullptr}, {"problems", bj::array()}, {"error", path.error()}};
  std::error_code missing;
  if (!std::filesystem::exists(*path, missing)) return {{"path", path->string()}, {"problems", bj::array()}, {"error", nullptr}};
  const auto text = platform::read_whole_file(*path);
  if (!text) return {{"path", path->string()}, {"problems", bj::array()}, {"error", text.error()}};
  bj::array problems;
  for (std::string& line : last_problems(*text, problems_shown)) problems.emplace_back(std::move(line));
  return {{"path", path->string()}, {"problems", std::move(problems)}, {"error", nullptr}};
}

}  // namespace

Task<bj::object> diagnostics_report(AppContext& context) {
  const std::uint16_t port = context.monitor.port();
  auto codex = co_await codex_findings(context, port);
  auto lookup = [&context] { return applied_theme(context); };
  const AppliedLookup applied = co_await context.runtime.run_blocking(std::move(lookup));
  const std::optional<ExpectedTheme> expected = applied.theme ? std::optional(*applied.theme) : std::nullopt;
  auto pages = co_await page_findings(context, port, expected);
  auto files = [&paths = context.paths] { return std::pair(file_findings(paths), log_findings(paths)); };
  auto [file_entries, log_entry] = co_await context.runtime.run_blocking(std::move(files));
  co_return bj::object{
      {"codex", std::move(codex)},
      {"appliedTheme", applied_entry(applied)},
      {"pages", std::move(pages.at("pages"))},
      {"pagesError", std::move(pages.at("error"))},
      {"files", std::move(file_entries)},
      {"log", std::move(log_entry)},
  };
}

}  // namespace tintorel::app
