#include "codex_config/restore_codex_appearance.hpp"

#include "codex_config/appearance_keys.hpp"
#include "codex_config/config_sections.hpp"
#include "codex_config/desktop_table.hpp"
#include "codex_config/editable_config.hpp"
#include "platform/atomic_write.hpp"
#include "platform/whole_file.hpp"
#include "result.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace tintorel::app {
namespace {

constexpr std::array<std::string_view, 3> restore_order = {appearance_theme_key, code_theme_key, chrome_theme_key};

// The backup's legacy chrome tables, each its header and body, apart by a blank line.
std::string legacy_chrome_tables(const std::vector<ConfigSection>& backup) {
  std::string tables;
  for (const ConfigSection& section : backup) {
    if (!is_legacy_chrome_table(section)) continue;
    if (!tables.empty()) tables.append("\n\n");
    tables.append(section.header).append("\n").append(section.body);
  }
  return tables;
}

}  // namespace

Result<std::string> config_restored(std::string_view config_text, std::string_view backup_text) {
  const std::vector<ConfigSection> backup = appearance_sections(backup_text);
  const std::string legacy_tables = legacy_chrome_tables(backup);
  const auto backup_desktop = std::ranges::find_if(backup, is_desktop_table);

  std::vector<ConfigSection> sections = split_sections(config_text);
  const auto desktop = prepare_desktop_table(sections);
  if (!desktop) return std::unexpected(desktop.error());
  std::string& body = sections[*desktop].body;
  for (const std::string_view key : restore_order) {
    body = without_setting(body, key);
    if (key == chrome_theme_key && !legacy_tables.empty()) continue;
    const std::string lines = backup_desktop == backup.end() ? std::string() : setting_lines(backup_desktop->body, key);
    if (!lines.empty()) body = with_line_appended(body, lines);
  }
  std::string restored = join_sections(sections);
  if (!legacy_tables.empty()) restored = fmt::format("{}\n\n{}\n", restored, legacy_tables);
  return restored;
}

Result<CodexConfigRestore> restore_codex_appearance(const std::filesystem::path& config_path,
                                                    const std::filesystem::path& backup_path) {
  CodexConfigRestore restore{.config = config_path.string(), .backup = backup_path.string()};
  if (auto editable = check_editable_config(config_path); !editable) return std::unexpected(editable.error());
  std::error_code error;
  if (!std::filesystem::is_regular_file(backup_path, error)) {
    return std::unexpected(fmt::format("No pre-install config backup is available: {}", backup_path.string()));
  }
  const auto text = platform::read_whole_file(config_path);
  if (!text) return std::unexpected(fmt::format("failed to read config {}: {}", config_path.string(), text.error()));
  const auto backup = platform::read_whole_file(backup_path);
  if (!backup) {
    return std::unexpected(fmt::format("failed to read backup {}: {}", backup_path.string(), backup.error()));
  }

  const auto restored = config_restored(*text, *backup);
  if (!restored) {
    return std::unexpected(fmt::format("cannot edit Codex config {}: {}", config_path.string(), restored.error()));
  }
  restore.appearance_changed = *restored != *text;
  if (restore.appearance_changed) {
    if (auto written = platform::write_atomically(config_path, *restored); !written) {
      return std::unexpected(fmt::format("failed to write config {}: {}", config_path.string(), written.error()));
    }
  }
  return restore;
}

}  // namespace tintorel::app
