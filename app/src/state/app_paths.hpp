#pragma once

#include "result.hpp"

#include <expected>
#include <filesystem>
#include <string>

namespace tintorel::app {

// The program's per-user folders, each named by the application identifier. A folder
// the system cannot name holds that reason; operations report it when they need it.
struct AppPaths {
  Result<std::filesystem::path> app_data;    // settings.json, codex-launch.log
  Result<std::filesystem::path> local_data;  // themes/, cache/, config.before.toml
  Result<std::filesystem::path> logs;        // tintorel.log

  static AppPaths from_system();
  // All three folders inside `root` (app-data, local-data, logs): for tests and tools.
  static AppPaths inside(const std::filesystem::path& root);
};

// settings.json in the application data folder, creating the folder first.
Result<std::filesystem::path> settings_path(const AppPaths& paths);

// The folder of installed themes, created when missing.
Result<std::filesystem::path> user_themes_dir(const AppPaths& paths);

// cache/remote-theme-index.json in the local data folder, creating cache/ first.
Result<std::filesystem::path> catalog_cache_path(const AppPaths& paths);

// The folder of downloaded preview pictures, cache/preview-images, created when missing.
Result<std::filesystem::path> preview_cache_dir(const AppPaths& paths);

}  // namespace tintorel::app
