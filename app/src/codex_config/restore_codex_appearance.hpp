#pragma once

#include "codex_config/codex_config_results.hpp"
#include "result.hpp"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tintorel::app {

// Gives Codex's config back the appearance settings of the backup: the [desktop]
// settings it had (absent ones are removed, so Codex uses its own defaults) and its
// legacy chrome tables. Everything else in the config stays as it is now. The backup
// is kept.
Result<CodexConfigRestore> restore_codex_appearance(const std::filesystem::path& config_path,
                                                    const std::filesystem::path& backup_path);

// The text of a config with the appearance of `backup_text`; the error tells why the
// text cannot be edited.
Result<std::string> config_restored(std::string_view config_text, std::string_view backup_text);

}  // namespace tintorel::app
