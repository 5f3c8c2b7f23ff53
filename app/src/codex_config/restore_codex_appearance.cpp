#include "codex_config/restore_codex_appearance.hpp"

#include "codex_config/appearance_keys.hpp"
#include "codex_config/config_scan.hpp"
#include "codex_config/desktop_table.hpp"
#include "codex_config/editable_config.hpp"
#include "platform/atomic_write.hpp"
#include "platform/whole_file.hpp"
#include "result.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>

namespace tintorel::app {
namespace {

constexpr std::array<std::string_view, 3> restore_order = {appearance_theme_key, code_theme_key, chrome_theme_key};

// The backup's legacy chrome tables, each its header and body, apart by a blank line.
std::string legacy_chrome_tables(const ConfigScan& backup) {
  std::string tables;
  for (const ScannedTable& table : backup.tables) {
    if (table.table != ConfigTable::legacy_chrome) continue;
    if (!tables.empty()) tables.append("\n\n");
    tables.append(header_text(table.header)).append("\n").append(written_lines(backup, table.body));
  }
  return tables;
}

// The body of the backup's first [desktop] table.
std::optional<std::string> first_desktop_body(const ConfigScan& backup) {
  const auto desktop = std::ranges::find(backup.tables, ConfigTable::desktop, &ScannedTable::table);
  if (desktop == backup.tables.end()) return std::nullopt;
  return written_lines(backup, desktop->body);
}

}  // namespace

Result<std::string> config_restored(std::string_view config_text, std::string_view backup_text) {
  const ConfigScan backup = scan_config(backup_text);
  const std::string legacy_tables = legacy_chrome_tables(backup);
  const std::optional<std::string> backup_desktop = first_desktop_body(backup);

  const ConfigScan scan = scan_config(config_text);
  if (auto editable = check_desktop_edit(scan); !editable) return std::unexpected(editable.error());
  std::string body = desktop_body(scan);
  for (const std::string_view key : restore_order) {
    body = without_setting(body, key);
    if (key == chrome_theme_key && !legacy_tables.empty()) continue;
    const std::string lines = backup_desktop ? setting_lines(*backup_desktop, key) : std::string();
    if (!lines.empty()) body = with_line_appended(body, lines);
  }
  const std::string tail = legacy_tables.empty() ? std::string() : fmt::format("\n\n{}\n", legacy_tables);
  return std::move(edited_config(scan, body, tail).text);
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
