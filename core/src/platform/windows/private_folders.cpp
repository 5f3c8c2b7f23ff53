/*
 * Creates a folder with its missing parents; a failure is dropped, not reported.
 */
#include "platform/private_folders.hpp"

namespace tintorel::platform {

void create_private_folders(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
}

}  // namespace tintorel::platform
