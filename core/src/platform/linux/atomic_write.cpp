#include "platform/atomic_write.hpp"

#include "result.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace tintorel::platform {
namespace {

// The reason for errno as text; unlike strerror, safe with other threads at work.
std::string system_error() { return std::generic_category().message(errno); }

std::filesystem::path temporary_beside(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter = 0;
  return path.parent_path() /
         ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
}

Result<void> write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(system_error());
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::fsync(fd) != 0) return std::unexpected(system_error());
  return {};
}

}  // namespace

Result<void> write_atomically(const std::filesystem::path& path, std::string_view content) {
  const std::filesystem::path temporary = temporary_beside(path);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return std::unexpected(system_error());

  auto written = write_all(fd, content);
  if (::close(fd) != 0 && written) written = std::unexpected(system_error());
  if (written && ::rename(temporary.c_str(), path.c_str()) != 0) written = std::unexpected(system_error());
  if (!written) ::unlink(temporary.c_str());
  return written;
}

}  // namespace tintorel::platform
