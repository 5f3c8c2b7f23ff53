/*
 * Accepts a path that exists and is neither a folder nor a symbolic link, which it does not
 * follow.
 */
#include "platform/launchable_file.hpp"

namespace tintorel::platform {

bool is_launchable_file(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status) &&
         !std::filesystem::is_symlink(status);
}

}  // namespace tintorel::platform
