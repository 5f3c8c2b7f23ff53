#pragma once

#include "state/app_paths.hpp"

#include <filesystem>
#include <optional>

namespace tintorel::app {

// codex-launch.log in the application data folder; nullopt when that folder is
// unknown, and the launch then writes to its fallback place.
std::optional<std::filesystem::path> launch_log_path(const AppPaths& paths);

}  // namespace tintorel::app
