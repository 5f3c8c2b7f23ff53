/*
 * Works out where the program keeps its per-user files. An AppPaths carries, for each folder,
 * either its path or the reason there is none. The functions that take one put a prefix before
 * that reason and return it, or else create the folder they need and hand out a path in it.
 * Creation waits until a path is asked for, so an AppPaths with a failed folder still serves the
 * others.
 */
#include "state/app_paths.hpp"

#include "platform/folders.hpp"
#include "result.hpp"
#include "state/app_identity.hpp"

#include <fmt/format.h>

namespace tintorel::app {
namespace {

// The system's folder joined with the application identifier and `below`, or the
// reason the system has no such folder.
Result<std::filesystem::path> named_by_identifier(
    const Result<std::filesystem::path>& folder, std::string_view below = {}) {
  if (!folder) return folder;
  const auto named = *folder / app_identifier;
  // Joining an empty path would append a trailing separator, so an empty `below` is left out.
  return below.empty() ? named : named / below;
}

Result<void> create_folder(const std::filesystem::path& folder) {
  // The error_code form reports a failure instead of throwing it. A folder that exists already is
  // no error, so the call can be repeated.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return std::unexpected(error.message());
  return {};
}

}  // namespace

AppPaths AppPaths::from_system() {
  return AppPaths{
      .app_data = named_by_identifier(platform::roaming_data_dir()),
      .local_data = named_by_identifier(platform::local_data_dir()),
      .logs = named_by_identifier(platform::state_dir(), "logs"),
  };
}

AppPaths AppPaths::inside(const std::filesystem::path& root) {
  return AppPaths{.app_data = root / "app-data", .local_data = root / "local-data", .logs = root / "logs"};
}

Result<std::filesystem::path> settings_path(const AppPaths& paths) {
  if (!paths.app_data) return std::unexpected("app data dir: " + paths.app_data.error());
  if (auto created = create_folder(*paths.app_data); !created) {
    return std::unexpected("create app data dir: " + created.error());
  }
  // Only the folder is sure to exist now; settings.json itself may still be missing.
  return *paths.app_data / "settings.json";
}

Result<std::filesystem::path> user_themes_dir(const AppPaths& paths) {
  if (!paths.local_data) return std::unexpected("app local data dir: " + paths.local_data.error());
  const auto themes = *paths.local_data / "themes";
  if (auto created = create_folder(themes); !created) {
    return std::unexpected(fmt::format("create user themes dir {}: {}", themes.string(), created.error()));
  }
  return themes;
}

Result<std::filesystem::path> catalog_cache_path(const AppPaths& paths) {
  if (!paths.local_data) return std::unexpected("app local data dir: " + paths.local_data.error());
  const auto cache = *paths.local_data / "cache";
  if (auto created = create_folder(cache); !created) {
    return std::unexpected(fmt::format("create cache dir {}: {}", cache.string(), created.error()));
  }
  return cache / "remote-theme-index.json";
}

Result<std::filesystem::path> preview_cache_dir(const AppPaths& paths) {
  if (!paths.local_data) return std::unexpected("app local data dir: " + paths.local_data.error());
  const auto folder = *paths.local_data / "cache" / "preview-images";
  // Creates cache/ on the way, so it does not matter whether catalog_cache_path ran before.
  if (auto created = create_folder(folder); !created) {
    return std::unexpected(fmt::format("create preview cache dir {}: {}", folder.string(), created.error()));
  }
  return folder;
}

}  // namespace tintorel::app
