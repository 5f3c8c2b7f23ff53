#include "codex_config/codex_config_paths.hpp"

#include "result.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tintorel::app {
namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// HOMEDRIVE with HOMEPATH: "C:\" with "\Users\ana" gives "C:\Users\ana"; a HOMEPATH
// without a leading separator is joined as a path below the drive.
std::filesystem::path drive_and_path(std::string drive, const std::string& path) {
  if (path.starts_with('/') || path.starts_with('\\')) {
    while (drive.ends_with('/') || drive.ends_with('\\')) drive.pop_back();
    return drive + path;
  }
  return std::filesystem::path(drive) / path;
}

}  // namespace

std::optional<std::filesystem::path> home_folder() {
  if (const auto profile = variable("USERPROFILE"); profile && !profile->empty()) return *profile;
  const auto drive = variable("HOMEDRIVE");
  const auto path = variable("HOMEPATH");
  if (drive && path) return drive_and_path(*drive, *path);
  if (const auto home = variable("HOME")) return *home;
  return std::nullopt;
}

std::filesystem::path codex_config_path() {
  const std::filesystem::path config = std::filesystem::path(".codex") / "config.toml";
  const auto home = home_folder();
  return home ? *home / config : config;
}

Result<std::filesystem::path> config_backup_path(const AppPaths& paths) {
  if (!paths.local_data) return std::unexpected("failed to resolve app data dir: " + paths.local_data.error());
  std::error_code error;
  std::filesystem::create_directories(*paths.local_data, error);
  if (error) {
    return std::unexpected(
        fmt::format("failed to create app data dir {}: {}", paths.local_data->string(), error.message()));
  }
  return *paths.local_data / "config.before.toml";
}

}  // namespace tintorel::app
