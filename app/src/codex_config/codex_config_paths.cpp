/*
 * Works out where Codex's config and its backup lie. Without a home folder the config path is
 * relative, while a data folder that cannot be found or created gives an error text.
 */
#include "codex_config/codex_config_paths.hpp"

#include "platform/folders.hpp"
#include "result.hpp"

#include <fmt/format.h>

#include <optional>
#include <utility>

namespace tintorel::app {
std::optional<std::filesystem::path> home_folder() {
  auto home = platform::home_dir();
  if (!home) return std::nullopt;
  return std::move(*home);
}

std::filesystem::path codex_config_path() {
  const std::filesystem::path config = std::filesystem::path(".codex") / "config.toml";
  const auto home = home_folder();
  // The relative path depends on the process's current folder at the time it is used.
  return home ? *home / config : config;
}

Result<std::filesystem::path> config_backup_path(const AppPaths& paths) {
  if (!paths.local_data) return std::unexpected("failed to resolve app data dir: " + paths.local_data.error());
  std::error_code error;
  // A folder that already exists is no error, so this can be called repeatedly.
  std::filesystem::create_directories(*paths.local_data, error);
  if (error) {
    return std::unexpected(
        fmt::format("failed to create app data dir {}: {}", paths.local_data->string(), error.message()));
  }
  return *paths.local_data / "config.before.toml";
}

}  // namespace tintorel::app
