/*
 * Splits PATH at its semicolons into folders, keeping their order and any duplicates; an unset
 * PATH gives an empty list.
 */
#include "platform/search_path.hpp"

#include <cstdlib>
#include <string_view>

namespace tintorel::platform {

std::vector<std::filesystem::path> search_path_folders() {
  const wchar_t* search_path = ::_wgetenv(L"PATH");
  std::vector<std::filesystem::path> folders;
  for (std::wstring_view rest = search_path == nullptr ? L"" : search_path; !rest.empty();) {
    const auto semicolon = rest.find(L';');
    const std::filesystem::path folder(rest.substr(0, semicolon));
    // Empty and relative entries drop out: "C:\a;;bin;D:\c" gives "C:\a" and "D:\c".
    if (folder.is_absolute()) folders.push_back(folder);
    rest = semicolon == std::wstring_view::npos ? std::wstring_view() : rest.substr(semicolon + 1);
  }
  return folders;
}

}  // namespace tintorel::platform
