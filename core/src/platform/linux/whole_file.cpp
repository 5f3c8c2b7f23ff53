#include "platform/whole_file.hpp"

#include "result.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace tintorel::platform {
namespace {

// Reads until the end, or `limit` bytes, into `content`, which it grows when the file
// is longer than its size, and cuts to what was read.
bool read_into(int fd, std::string& content, std::size_t limit) {
  std::size_t filled = 0;
  while (filled < limit) {
    if (filled == content.size()) {
      content.resize(std::min(limit, content.size() + (content.size() / 2) + 65536));
    }
    const ssize_t got = ::read(fd, content.data() + filled, content.size() - filled);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    filled += static_cast<std::size_t>(got);
  }
  content.resize(filled);
  return true;
}

}  // namespace

Result<std::string> read_whole_file(const std::filesystem::path& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(std::generic_category().message(errno));
  struct stat info {};
  std::string content;
  // One byte more than the size, so that the end is seen without growing the string;
  // left unset, since the read fills it (a file of megabytes is not cleared first).
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    const std::size_t size = std::min(limit, static_cast<std::size_t>(info.st_size) + 1);
    content.resize_and_overwrite(size, [](char*, std::size_t wanted) { return wanted; });
  }
  const bool read = read_into(fd, content, limit);
  const int reason = errno;
  ::close(fd);
  if (!read) return std::unexpected(std::generic_category().message(reason));
  return content;
}

Result<void> write_whole_file(const std::filesystem::path& path, std::string_view content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return std::unexpected(std::generic_category().message(errno));
  for (std::size_t written = 0; written < content.size();) {
    const ssize_t put = ::write(fd, content.data() + written, content.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      const int reason = errno;
      ::close(fd);
      return std::unexpected(std::generic_category().message(reason));
    }
    written += static_cast<std::size_t>(put);
  }
  if (::close(fd) != 0) return std::unexpected(std::generic_category().message(errno));
  return {};
}

}  // namespace tintorel::platform
