#pragma once

#include "result.hpp"
#include "state/app_paths.hpp"

#include <expected>
#include <filesystem>
#include <optional>

namespace tintorel::app {

// The user's home folder: USERPROFILE when set and not empty, else HOMEDRIVE with
// HOMEPATH, else HOME; nullopt without any of them.
std::optional<std::filesystem::path> home_folder();

// Codex's config: <home>/.codex/config.toml. The home folder is USERPROFILE when set
// and not empty, else HOMEDRIVE with HOMEPATH, else HOME; without any of them the
// relative path .codex/config.toml.
std::filesystem::path codex_config_path();

// config.before.toml in the local application data folder, which is created when
// missing: the config as it was before the first theme was applied.
Result<std::filesystem::path> config_backup_path(const AppPaths& paths);

}  // namespace tintorel::app
