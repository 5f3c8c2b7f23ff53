/*
 * Joins the launch log's file name to the application data folder, when that is known.
 */
#include "codex_launch/launch_log_path.hpp"

#include "launch/launch_log.hpp"

namespace tintorel::app {

std::optional<std::filesystem::path> launch_log_path(const AppPaths& paths) {
  if (!paths.app_data) return std::nullopt;
  return *paths.app_data / launch::launch_log_name;
}

}  // namespace tintorel::app
