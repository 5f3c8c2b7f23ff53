/*
 * Guards a file with flock: a FileLock owns the open descriptor, and the lock lasts as long as
 * that does. try_lock() never waits, and file_locked() asks without keeping anything.
 */
#include "platform/file_lock.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tintorel::platform {

// Three outcomes: an error, an empty optional when someone else holds the lock, or the lock
// itself.
Result<std::optional<FileLock>> FileLock::try_lock(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(fmt::format("open lock file {}: {}", file.string(), std::strerror(errno)));
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return std::optional<FileLock>();
    return std::unexpected(fmt::format("lock file {}: {}", file.string(), std::strerror(error)));
  }
  return std::optional<FileLock>(FileLock(fd));
}

// The source is left with -1, so its destructor does not close the descriptor that moved here.
FileLock::FileLock(FileLock&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

// Closing the descriptor lets go of the lock.
FileLock::~FileLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool file_locked(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A shared lock is refused only while an exclusive one is held; one obtained here goes with the
  // close.
  const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return locked;
}

}  // namespace tintorel::platform
