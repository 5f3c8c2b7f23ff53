/*
 * Makes missing folders from the top down: /a/b tries /, /a, then /a/b.
 */
#include "platform/private_folders.hpp"

#include <sys/stat.h>

namespace tintorel::platform {

void create_private_folders(const std::filesystem::path& folder) {
  std::filesystem::path partial;
  for (const std::filesystem::path& part : folder) {
    partial /= part;
    struct stat existing {};
    if (::lstat(partial.c_str(), &existing) == 0) continue;
    // Nothing deeper can be made once a parent is missing.
    if (::mkdir(partial.c_str(), 0700) != 0) return;
  }
}

}  // namespace tintorel::platform
