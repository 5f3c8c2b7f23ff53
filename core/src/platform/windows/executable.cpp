/*
 * Finds the running program's own file and, from it, the folder it is in.
 */
#include "platform/executable.hpp"

#include <windows.h>

#include <string>
#include <system_error>

namespace tintorel::platform {

Result<std::filesystem::path> executable_file() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      return std::unexpected("cannot find the program's own file: " +
                             std::system_category().message(static_cast<int>(::GetLastError())));
    }
    // A path that does not fit is cut and the buffer's size returned, so only a smaller length
    // means a whole path. Otherwise the buffer doubles, from 260 to 520 and on.
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path);
    }
    path.resize(path.size() * 2);
  }
}

Result<std::filesystem::path> executable_dir() {
  auto file = executable_file();
  if (!file) return std::unexpected(file.error());
  return file->parent_path();
}

}  // namespace tintorel::platform
