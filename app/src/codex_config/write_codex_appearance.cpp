/*
 * Puts a base theme's appearance lines into the [desktop] table, either in a text held in memory
 * or in the config file itself. Both ways scan the text and build the new table body with
 * appearance_edit. For the file the order matters: check the config, make or find the backup, read
 * the text, check the backup, and only then edit and write. A failure in any step before the write
 * leaves the config unwritten.
 */
#include "codex_config/write_codex_appearance.hpp"

#include "codex_config/appearance_keys.hpp"
#include "codex_config/config_scan.hpp"
#include "codex_config/desktop_table.hpp"
#include "codex_config/editable_config.hpp"
#include "platform/atomic_write.hpp"
#include "result.hpp"

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace tintorel::app {
namespace {

// Restore reads the backup, so a config is only changed while a backup is there to
// read: a regular file that opens for reading, holding `copied` when it was copied
// just now. The copy is compared a part at a time, never held whole beside the config;
// one kept from an earlier apply is not read whole again.
Result<void> check_backup(const std::filesystem::path& backup_path, std::optional<std::string_view> copied) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(backup_path, error)) return std::unexpected("it is not a regular file");
  errno = 0;
  std::ifstream backup(backup_path, std::ios::binary);
  if (!backup) return std::unexpected(std::generic_category().message(errno != 0 ? errno : EACCES));
  if (!copied) return {};
  std::array<char, 64 * 1024> part;
  // A copy of exactly 65536 bytes takes two rounds: the first fills the part without reaching the
  // end, the second reads 0 bytes, sets eof and finds nothing left to compare.
  for (std::string_view rest = *copied;;) {
    errno = 0;
    backup.read(part.data(), part.size());
    const auto got = static_cast<std::size_t>(backup.gcount());
    if (backup.bad()) return std::unexpected(std::generic_category().message(errno != 0 ? errno : EIO));
    // A copy longer than the config fails here, since the part read is longer than what remains; a
    // shorter one is caught at the end of the file.
    if (!rest.starts_with(std::string_view(part.data(), got))) return std::unexpected("the copy differs from the config");
    rest.remove_prefix(got);
    if (backup.eof()) {
      if (!rest.empty()) return std::unexpected("the copy differs from the config");
      return {};
    }
  }
}

// The [desktop] body with a theme's appearance lines, and whether the value of
// appearanceTheme changes; the error tells why the text cannot be edited.
struct AppearanceEdit {
  std::string body;
  bool appearance_theme_changed = false;
};

Result<AppearanceEdit> appearance_edit(const ConfigScan& scan, const AppearanceLines& lines) {
  if (auto editable = check_desktop_edit(scan); !editable) return std::unexpected(editable.error());
  std::string body = desktop_body(scan);
  // Each key is removed before its line is appended, so a setting already there is replaced
  // instead of doubled, and the lines end up last, in the order of appearance_keys.
  for (const std::string_view key : appearance_keys) {
    body = with_line_appended(without_setting(body, key), lines.line_for(key));
  }
  const bool appearance_theme_changed = appearance_theme_in(body) != appearance_theme_in(scan);
  return AppearanceEdit{.body = std::move(body), .appearance_theme_changed = appearance_theme_changed};
}

}  // namespace

Result<AppearanceWritten> config_with_appearance(std::string_view config_text, const AppearanceLines& lines) {
  const ConfigScan scan = scan_config(config_text);
  auto edit = appearance_edit(scan, lines);
  if (!edit) return std::unexpected(edit.error());
  EditedConfig edited = edited_config(scan, edit->body, {});
  return AppearanceWritten{.text = std::move(edited.text),
                           .appearance_theme_changed = edit->appearance_theme_changed,
                           .changed = edited.changed};
}

Result<CodexConfigUpdate> write_codex_appearance(const std::string& theme_id,
                                                 const std::optional<package::BaseTheme>& base_theme,
                                                 const std::filesystem::path& config_path,
                                                 const std::filesystem::path& backup_path) {
  CodexConfigUpdate update{.theme = theme_id, .config = config_path.string(), .backup = backup_path.string()};
  if (!base_theme) return update;

  if (auto editable = check_editable_config(config_path); !editable) return std::unexpected(editable.error());
  std::error_code error;
  const std::filesystem::path backup_folder = backup_path.parent_path();
  // create_directories returns false for a folder that already exists, so its result is dropped
  // and the error code decides.
  if (!backup_folder.empty() && (std::filesystem::create_directories(backup_folder, error), error)) {
    return std::unexpected(fmt::format("failed to create state dir {}: {}", backup_folder.string(), error.message()));
  }
  // symlink_status does not follow a link, so a dangling one counts as there. This has to be asked
  // before copy_if_absent, after which a fresh copy and an older backup look alike.
  const bool backup_was_there = std::filesystem::exists(std::filesystem::symlink_status(backup_path, error));
  if (auto copied = platform::copy_if_absent(config_path, backup_path); !copied) {
    return std::unexpected(fmt::format("failed to backup config to {}: {}", backup_path.string(), copied.error()));
  }
  auto text = read_editable_text(config_path);
  if (!text) return std::unexpected(fmt::format("failed to read config {}: {}", config_path.string(), text.error()));
  // Only a copy made just now is compared with the text: an older backup may differ from a config
  // edited since. A config that changed between the copy and the read fails here too.
  if (auto usable = check_backup(backup_path, backup_was_there ? std::nullopt : std::optional<std::string_view>(*text));
      !usable) {
    return std::unexpected(fmt::format("failed to backup config to {}: {}", backup_path.string(), usable.error()));
  }

  const ConfigScan scan = scan_config(*text);
  const auto edit = appearance_edit(scan, appearance_lines(*base_theme));
  if (!edit) return std::unexpected(fmt::format("cannot edit Codex config {}: {}", config_path.string(), edit.error()));
  update.applied = true;
  update.appearance_theme_changed = edit->appearance_theme_changed;
  // The text is edited in place; when nothing changed the file is not written, yet the theme still
  // counts as applied.
  update.config_changed = edit_config(*text, scan, edit->body, {});
  if (update.config_changed) {
    if (auto written = platform::write_atomically(config_path, *text); !written) {
      return std::unexpected(fmt::format("failed to write config {}: {}", config_path.string(), written.error()));
    }
  }
  return update;
}

}  // namespace tintorel::app
