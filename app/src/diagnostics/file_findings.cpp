/*
 * Builds one JSON object out of four entries on the files behind a theme. path_entry starts each
 * entry with the path and whether it exists, and the settings, config and library entries then add
 * what their content tells. read_into links the two steps: it reads only what path_entry found and
 * puts a read failure into the same entry, so trouble with one file leaves the others reported.
 */
#include "diagnostics/file_findings.hpp"

#include "codex_config/appearance_keys.hpp"
#include "codex_config/codex_config_paths.hpp"
#include "codex_config/config_scan.hpp"
#include "codex_config/desktop_table.hpp"
#include "platform/whole_file.hpp"
#include "state/settings.hpp"
#include "text/trim.hpp"

#include <filesystem>

namespace tintorel::app {
namespace {

namespace fs = std::filesystem;
namespace bj = boost::json;

// The error_code form does not throw: a path whose state cannot be learnt, for instance for lack
// of rights, counts as missing.
bool file_exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

// {"path", "exists"} of a path, or {"path": null, "exists": false, "error"} without one.
bj::object path_entry(const Result<fs::path>& path) {
  if (!path) return {{"path", nullptr}, {"exists", false}, {"error", path.error()}};
  return {{"path", path->string()}, {"exists", file_exists(*path)}};
}

// The file's text into `entry`, or the reason it cannot be read; nothing for a file
// that is not there.
std::optional<std::string> read_into(bj::object& entry, const fs::path& path) {
  // Needs an entry begun by path_entry, since at() throws without "exists". A missing file gets no
  // "error", because "exists" tells it already.
  if (!entry.at("exists").as_bool()) return std::nullopt;
  auto text = platform::read_whole_file(path);
  if (!text) {
    entry["error"] = text.error();
    return std::nullopt;
  }
  return std::move(*text);
}

bj::object settings_file(const AppPaths& paths) {
  const auto path = settings_path(paths);
  bj::object entry = path_entry(path);
  const auto text = path ? read_into(entry, *path) : std::nullopt;
  const auto settings = text ? settings_from_text(*text) : std::nullopt;
  // False for a missing file, an unreadable one and one whose text is not accepted; "exists" and
  // "error" tell the three apart.
  entry["valid"] = settings.has_value();
  entry["cdpPort"] = settings ? bj::value(settings->cdp_port) : bj::value(nullptr);
  entry["appliedThemeId"] = settings && settings->applied_theme_id ? bj::value(*settings->applied_theme_id) : nullptr;
  return entry;
}

// Each appearance setting as its [desktop] lines spell it, or null when none sets it.
bj::object appearance_as_written(std::string_view config) {
  const std::string desktop = desktop_body(scan_config(config));
  bj::object appearance;
  for (std::string_view key : appearance_keys) {
    const std::string lines = setting_lines(desktop, key);
    // Trimming drops the line break at the end, and makes a setting without any lines come out as
    // null.
    const std::string_view written = text::trim_whitespace(lines);
    appearance[key] = written.empty() ? bj::value(nullptr) : bj::value(written);
  }
  return appearance;
}

bj::object codex_config_file() {
  const fs::path path = codex_config_path();
  bj::object entry = path_entry(path);
  const auto text = read_into(entry, path);
  // Null means the file was not read; a file that was read but sets nothing gives an object whose
  // members are null.
  entry["appearance"] = text ? bj::value(appearance_as_written(*text)) : bj::value(nullptr);
  return entry;
}

bj::object library_folder(const AppPaths& paths) {
  const auto folder = user_themes_dir(paths);
  bj::object entry = path_entry(folder);
  std::size_t packages = 0;
  std::error_code error;
  if (folder) {
    // With the error_code forms a failure ends the loop instead of throwing, and the packages
    // counted so far stay. A folder that does not exist is such a failure too, so its entry gets
    // "error" beside 0 packages.
    for (fs::directory_iterator item(*folder, error), end; !error && item != end; item.increment(error)) {
      if (item->path().extension() == ".tintorel") ++packages;
    }
  }
  if (error) entry["error"] = error.message();
  entry["packages"] = packages;
  return entry;
}

}  // namespace

bj::object file_findings(const AppPaths& paths) {
  return {
      {"settings", settings_file(paths)},
      {"codexConfig", codex_config_file()},
      {"backup", path_entry(config_backup_path(paths))},
      {"library", library_folder(paths)},
  };
}

}  // namespace tintorel::app
