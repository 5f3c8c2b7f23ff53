/*
 * Locks a file between processes through LockFileEx, without waiting. try_lock tells apart a lock
 * taken, one held elsewhere (an empty optional) and an error. The lock lasts as long as the
 * FileLock that owns the handle; -1 marks one that was moved from.
 */
#include "platform/file_lock.hpp"

#include <fmt/format.h>

#include <utility>

#include <windows.h>

namespace tintorel::platform {
namespace {

// Shares all access, so that a held lock shows up as a lock violation and not as a failure to
// open.
HANDLE open_shared(const std::filesystem::path& file, DWORD access, DWORD disposition) {
  return ::CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Locks one byte at offset 0, which the zeroed OVERLAPPED gives; the range may lie past the end,
// so an empty file works too.
bool lock_now(HANDLE handle, DWORD flags) {
  OVERLAPPED whole{};
  return ::LockFileEx(handle, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole) != 0;
}

}  // namespace

Result<std::optional<FileLock>> FileLock::try_lock(const std::filesystem::path& file) {
  HANDLE handle = open_shared(file, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  if (handle == INVALID_HANDLE_VALUE) {
    return std::unexpected(fmt::format("open lock file {}: error {}", file.string(), ::GetLastError()));
  }
  if (!lock_now(handle, LOCKFILE_EXCLUSIVE_LOCK)) {
    // Read before CloseHandle, which may change it.
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle);
    if (error == ERROR_LOCK_VIOLATION) return std::optional<FileLock>();
    return std::unexpected(fmt::format("lock file {}: error {}", file.string(), error));
  }
  return std::optional<FileLock>(FileLock(reinterpret_cast<std::intptr_t>(handle)));
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

// Closing the handle lets go of the lock.
FileLock::~FileLock() {
  if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool file_locked(const std::filesystem::path& file) {
  HANDLE handle = open_shared(file, GENERIC_READ, OPEN_EXISTING);
  // A file that cannot be opened, such as a missing one, counts as not locked.
  if (handle == INVALID_HANDLE_VALUE) return false;
  // Tries for a shared lock, which an exclusive one like try_lock's refuses; if granted, it ends
  // with the handle.
  const bool locked = !lock_now(handle, 0) && ::GetLastError() == ERROR_LOCK_VIOLATION;
  ::CloseHandle(handle);
  return locked;
}

}  // namespace tintorel::platform
