/*
 * Accepts any regular file, links followed, without looking at its execute bits.
 */
#include "platform/launchable_file.hpp"

namespace tintorel::platform {

bool is_launchable_file(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace tintorel::platform
