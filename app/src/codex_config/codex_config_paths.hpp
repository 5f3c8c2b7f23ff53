#pragma once

#include "result.hpp"
#include "state/app_paths.hpp"

#include <expected>
#include <filesystem>
#include <optional>

namespace tintorel::app {

// The user's home folder (platform::home_dir); nullopt without one.
std::optional<std::filesystem::path> home_folder();

// Codex's config: <home>/.codex/config.toml; without a home folder the relative path
// .codex/config.toml.
std::filesystem::path codex_config_path();

// config.before.toml in the local application data folder, which is created when
// missing: the config as it was before the first theme was applied.
Result<std::filesystem::path> config_backup_path(const AppPaths& paths);

}  // namespace tintorel::app
