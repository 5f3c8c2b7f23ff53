/*
 * Each object owns one file descriptor and closes it when it goes. Opening and duplicating return
 * a new owner or the system's reason from errno; moving leaves -1 behind, which close() skips.
 */
#include "platform/append_file.hpp"

#include "result.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace tintorel::platform {
namespace {

std::string system_reason() { return std::generic_category().message(errno); }

}  // namespace

Result<AppendFile> AppendFile::open(const std::filesystem::path& path) {
  // O_APPEND puts each write at the file's current end, even with other writers; a symbolic link
  // as the last part of the path makes the open fail.
  const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (handle < 0) return std::unexpected(system_reason());
  return AppendFile(handle);
}

Result<AppendFile> AppendFile::null_device() {
  const int handle = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (handle < 0) return std::unexpected(system_reason());
  return AppendFile(handle);
}

Result<AppendFile> AppendFile::duplicate() const {
  const int handle = ::fcntl(handle_, F_DUPFD_CLOEXEC, 0);
  if (handle < 0) return std::unexpected(system_reason());
  return AppendFile(handle);
}

void AppendFile::write(std::string_view text) const {
  // A short write continues with the remainder: 4 of 10 bytes taken leaves 6. An interrupted call
  // is repeated; another failure drops the rest unreported.
  while (!text.empty()) {
    const ssize_t written = ::write(handle_, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

AppendFile::AppendFile(AppendFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

AppendFile::~AppendFile() { close(); }

void AppendFile::close() {
  if (handle_ >= 0) ::close(handle_);
  handle_ = -1;
}

}  // namespace tintorel::platform
