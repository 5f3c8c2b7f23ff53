#include "platform/replace_executable.hpp"

#include <windows.h>

#include <system_error>

namespace tintorel::platform {

// Both the file and its folder take a writer: the file opened for writing, a new file
// created in the folder (and removed at once).
bool user_may_replace(const std::filesystem::path& executable) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(executable, error);
  if (error) return false;
  const HANDLE opened = ::CreateFileW(file.c_str(), FILE_WRITE_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(opened);
  const std::filesystem::path probe = file.parent_path() / (L".tintorel-probe-" + std::to_wstring(::GetCurrentProcessId()));
  const HANDLE created = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (created == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(created);
  return true;
}

}  // namespace tintorel::platform
