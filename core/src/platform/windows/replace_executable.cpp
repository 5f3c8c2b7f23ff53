/*
 * Puts new bytes in place of an existing program file, and tells by trial whether the user has the
 * rights to do so. The two functions are independent: replace_executable does not ask
 * user_may_replace first.
 */
#include "platform/replace_executable.hpp"

#include "platform/atomic_write.hpp"
#include "result.hpp"

#include <fmt/format.h>
#include <windows.h>

#include <system_error>

namespace tintorel::platform {

Result<void> replace_executable(const std::filesystem::path& target, std::string_view bytes) {
  std::error_code error;
  // A missing target also ends here, so a replacement never creates a program that was not there.
  if (!std::filesystem::is_regular_file(target, error)) {
    return std::unexpected(fmt::format("cannot replace {}: it is not a program file", target.string()));
  }
  if (auto written = write_atomically(target, bytes); !written) {
    return std::unexpected(fmt::format("cannot replace {}: {}", target.string(), written.error()));
  }
  return {};
}

// Both the file and its folder take a writer: the file opened for writing, a new file
// created in the folder (and removed at once).
bool user_may_replace(const std::filesystem::path& executable) {
  std::error_code error;
  // Links are resolved first, so that the probe below lands in the folder of the real file.
  const std::filesystem::path file = std::filesystem::canonical(executable, error);
  if (error) return false;
  // Opening alone changes nothing: OPEN_EXISTING keeps the content.
  const HANDLE opened = ::CreateFileW(file.c_str(), FILE_WRITE_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(opened);
  const std::filesystem::path probe = file.parent_path() / (L".tintorel-probe-" + std::to_wstring(::GetCurrentProcessId()));
  // CREATE_NEW never touches a file already of that name; closing the handle deletes the probe.
  const HANDLE created = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (created == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(created);
  return true;
}

}  // namespace tintorel::platform
