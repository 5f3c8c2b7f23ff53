/*
 * Puts the appearance settings of a backup into a config. Both entry points reduce the backup to a
 * BackupAppearance, scan the config and let restore_edit work out the new [desktop] body and the
 * tail. config_restored then builds a new text from them, while restore_codex_appearance edits the
 * loaded buffer and writes the file if something changed.
 */
#include "codex_config/restore_codex_appearance.hpp"

#include "codex_config/appearance_keys.hpp"
#include "codex_config/config_scan.hpp"
#include "codex_config/desktop_table.hpp"
#include "codex_config/editable_config.hpp"
#include "platform/atomic_write.hpp"
#include "platform/whole_file.hpp"
#include "result.hpp"

#include <fmt/format.h>

#include <array>
#include <optional>

namespace tintorel::app {
namespace {

// Restored settings are appended one by one, so this is also their order at the end of the
// [desktop] body.
constexpr std::array<std::string_view, 3> restore_order = {appearance_theme_key, code_theme_key, chrome_theme_key};

// What restoring takes from a backup: its legacy chrome tables, each its header and
// body, apart by a blank line, and the body of its first [desktop] table.
struct BackupAppearance {
  std::string legacy_tables;
  // Empty optional when the backup has no [desktop] table; every setting then counts as absent.
  std::optional<std::string> desktop;
};

// Copies what it needs into strings of its own, so the result outlives both the scan and the
// backup text.
BackupAppearance backup_appearance(std::string_view backup_text) {
  const ConfigScan backup = scan_config(backup_text);
  BackupAppearance appearance;
  for (const ScannedTable& table : backup.tables) {
    if (table.table == ConfigTable::desktop && !appearance.desktop) appearance.desktop = written_lines(backup, table.body);
    if (table.table != ConfigTable::legacy_chrome) continue;
    if (!appearance.legacy_tables.empty()) appearance.legacy_tables.append("\n\n");
    appearance.legacy_tables.append(header_text(table.header)).append("\n").append(written_lines(backup, table.body));
  }
  return appearance;
}

// The whole text is freed on return; only the extracted parts live on.
Result<BackupAppearance> read_backup_appearance(const std::filesystem::path& backup_path) {
  const auto text = platform::read_whole_file(backup_path);
  if (!text) return std::unexpected(text.error());
  return backup_appearance(*text);
}

// The [desktop] body with the backup's appearance settings, and what follows the
// tables; the error tells why the text cannot be edited.
struct RestoreEdit {
  std::string body;
  std::string tail;
};

Result<RestoreEdit> restore_edit(const ConfigScan& scan, const BackupAppearance& backup) {
  if (auto editable = check_desktop_edit(scan); !editable) return std::unexpected(editable.error());
  std::string body = desktop_body(scan);
  for (const std::string_view key : restore_order) {
    // Removing comes first and for each key, so a setting the backup lacks ends up absent, and one
    // it has is not set twice.
    body = without_setting(body, key);
    // With legacy tables in the backup, the chrome setting is removed but not brought back, as
    // those tables return through the tail instead.
    if (key == chrome_theme_key && !backup.legacy_tables.empty()) continue;
    const std::string lines = backup.desktop ? setting_lines(*backup.desktop, key) : std::string();
    if (!lines.empty()) body = with_line_appended(body, lines);
  }
  // The leading breaks set the tables apart from what precedes them. An empty tail matters too:
  // only then can edit_config change the buffer in place.
  std::string tail = backup.legacy_tables.empty() ? std::string() : fmt::format("\n\n{}\n", backup.legacy_tables);
  return RestoreEdit{.body = std::move(body), .tail = std::move(tail)};
}

}  // namespace

Result<std::string> config_restored(std::string_view config_text, std::string_view backup_text) {
  const BackupAppearance backup = backup_appearance(backup_text);
  const ConfigScan scan = scan_config(config_text);
  const auto edit = restore_edit(scan, backup);
  if (!edit) return std::unexpected(edit.error());
  return std::move(edited_config(scan, edit->body, edit->tail).text);
}

Result<CodexConfigRestore> restore_codex_appearance(const std::filesystem::path& config_path,
                                                    const std::filesystem::path& backup_path) {
  CodexConfigRestore restore{.config = config_path.string(), .backup = backup_path.string()};
  // Checked before anything is read, so a config that may not be edited is refused at once.
  if (auto editable = check_editable_config(config_path); !editable) return std::unexpected(editable.error());
  std::error_code error;
  if (!std::filesystem::is_regular_file(backup_path, error)) {
    return std::unexpected(fmt::format("No pre-install config backup is available: {}", backup_path.string()));
  }
  // The backup is read and let go before the config is read: the two texts are never
  // held at once.
  const auto backup = read_backup_appearance(backup_path);
  auto text = read_editable_text(config_path);
  // Both reads are done by now, and a config that failed to load is reported ahead of a failed
  // backup.
  if (!text) return std::unexpected(fmt::format("failed to read config {}: {}", config_path.string(), text.error()));
  if (!backup) return std::unexpected(fmt::format("failed to read backup {}: {}", backup_path.string(), backup.error()));

  const ConfigScan scan = scan_config(*text);
  // `edit` owns its strings, so it stays valid while edit_config changes the text that the scan
  // refers to.
  const auto edit = restore_edit(scan, *backup);
  if (!edit) return std::unexpected(fmt::format("cannot edit Codex config {}: {}", config_path.string(), edit.error()));
  // The scan is stale after this call and must not be used below.
  restore.appearance_changed = edit_config(*text, scan, edit->body, edit->tail);
  // An unchanged config is not written, so its file is left alone.
  if (restore.appearance_changed) {
    if (auto written = platform::write_atomically(config_path, *text); !written) {
      return std::unexpected(fmt::format("failed to write config {}: {}", config_path.string(), written.error()));
    }
  }
  return restore;
}

}  // namespace tintorel::app
