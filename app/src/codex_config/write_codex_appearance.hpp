#pragma once

#include "codex_config/appearance_lines.hpp"
#include "codex_config/codex_config_results.hpp"
#include "package/package_file.hpp"
#include "result.hpp"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tintorel::app {

// Writes a theme's appearance into Codex's config: the three settings go to the end
// of its [desktop] table, and everything else stays as it was, line endings aside.
// Before the config is first changed it is copied to `backup_path`; an existing
// backup is never replaced; without a backup that is a regular file (a folder or a
// dangling link in its place) the config is not written. A theme without a base theme
// touches nothing.
Result<CodexConfigUpdate> write_codex_appearance(const std::string& theme_id,
                                                 const std::optional<package::BaseTheme>& base_theme,
                                                 const std::filesystem::path& config_path,
                                                 const std::filesystem::path& backup_path);

// A config text with a theme's appearance lines written in.
struct AppearanceWritten {
  std::string text;
  bool appearance_theme_changed = false;  // the value of appearanceTheme in [desktop]
  bool changed = false;                   // the text differs from the one read
};

// The error tells why the text cannot be edited.
Result<AppearanceWritten> config_with_appearance(std::string_view config_text, const AppearanceLines& lines);

}  // namespace tintorel::app
