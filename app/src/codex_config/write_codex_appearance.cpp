#include "codex_config/write_codex_appearance.hpp"

#include "codex_config/appearance_keys.hpp"
#include "codex_config/config_sections.hpp"
#include "codex_config/desktop_table.hpp"
#include "codex_config/editable_config.hpp"
#include "platform/atomic_write.hpp"
#include "platform/whole_file.hpp"
#include "result.hpp"

#include <fmt/format.h>

namespace tintorel::app {
namespace {

// Restore reads the backup, so a config is only changed while a backup is there to
// read: a regular file, holding `copied` when it was copied just now.
Result<void> check_backup(const std::filesystem::path& backup_path, const std::optional<std::string>& copied) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(backup_path, error)) return std::unexpected("it is not a regular file");
  const auto backup = platform::read_whole_file(backup_path);
  if (!backup) return std::unexpected(backup.error());
  if (copied && *backup != *copied) return std::unexpected("the copy differs from the config");
  return {};
}

}  // namespace

Result<AppearanceWritten> config_with_appearance(std::string_view config_text, const AppearanceLines& lines) {
  std::vector<ConfigSection> sections = split_sections(config_text);
  const std::optional<std::string> old_appearance_theme = desktop_appearance_theme(sections);
  const auto desktop = prepare_desktop_table(sections);
  if (!desktop) return std::unexpected(desktop.error());
  std::string& body = sections[*desktop].body;
  for (const std::string_view key : appearance_keys) {
    body = with_line_appended(without_setting(body, key), lines.line_for(key));
  }
  return AppearanceWritten{.text = join_sections(sections),
                           .appearance_theme_changed = desktop_appearance_theme(sections) != old_appearance_theme};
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
  if (!backup_folder.empty() && (std::filesystem::create_directories(backup_folder, error), error)) {
    return std::unexpected(fmt::format("failed to create state dir {}: {}", backup_folder.string(), error.message()));
  }
  const bool backup_was_there = std::filesystem::exists(std::filesystem::symlink_status(backup_path, error));
  if (auto copied = platform::copy_if_absent(config_path, backup_path); !copied) {
    return std::unexpected(fmt::format("failed to backup config to {}: {}", backup_path.string(), copied.error()));
  }
  const auto old_text = platform::read_whole_file(config_path);
  if (!old_text) {
    return std::unexpected(fmt::format("failed to read config {}: {}", config_path.string(), old_text.error()));
  }
  if (auto usable = check_backup(backup_path, backup_was_there ? std::nullopt : std::optional(*old_text)); !usable) {
    return std::unexpected(fmt::format("failed to backup config to {}: {}", backup_path.string(), usable.error()));
  }

  const auto edited = config_with_appearance(*old_text, appearance_lines(*base_theme));
  if (!edited) {
    return std::unexpected(fmt::format("cannot edit Codex config {}: {}", config_path.string(), edited.error()));
  }
  update.applied = true;
  update.appearance_theme_changed = edited->appearance_theme_changed;
  update.config_changed = edited->text != *old_text;
  if (update.config_changed) {
    if (auto written = platform::write_atomically(config_path, edited->text); !written) {
      return std::unexpected(fmt::format("failed to write config {}: {}", config_path.string(), written.error()));
    }
  }
  return update;
}

}  // namespace tintorel::app
