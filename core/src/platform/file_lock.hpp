#pragma once

#include "result.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tintorel::platform {

// An exclusive lock on a file, shared by every process of the user that opens the same
// file: held until the object goes (or the process ends, however it ends). Linux: flock;
// Windows: LockFileEx. Two locks on one file in one process exclude each other too.
class FileLock {
 public:
  // Creates the file when missing and takes the lock without waiting: nullopt while
  // another holder has it. The error is a sentence naming the file.
  static Result<std::optional<FileLock>> try_lock(const std::filesystem::path& file);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  explicit FileLock(std::intptr_t handle) : handle_(handle) {}

  std::intptr_t handle_;  // a file descriptor or a HANDLE; -1 once moved from
};

// Whether another holder has the lock on `file` now (a missing file: no).
bool file_locked(const std::filesystem::path& file);

}  // namespace tintorel::platform
