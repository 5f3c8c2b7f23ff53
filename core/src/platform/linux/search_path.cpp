/*
 * Splits PATH at its colons into folders, in search order; an unset PATH gives none.
 */
#include "platform/search_path.hpp"

#include <cstdlib>
#include <string_view>

namespace tintorel::platform {

std::vector<std::filesystem::path> search_path_folders() {
  const char* search_path = std::getenv("PATH");
  std::vector<std::filesystem::path> folders;
  for (std::string_view rest = search_path == nullptr ? "" : search_path; !rest.empty();) {
    const auto colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    // Empty and relative entries are skipped: "/usr/bin::bin:/opt" gives /usr/bin and /opt.
    if (folder.starts_with('/')) folders.emplace_back(folder);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return folders;
}

}  // namespace tintorel::platform
