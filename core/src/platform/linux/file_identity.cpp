/*
 * Takes a snapshot of a file's type, device, inode, size and times, or nothing when it cannot be
 * examined.
 */
#include "platform/file_identity.hpp"

#include <sys/stat.h>

namespace tintorel::platform {
namespace {

// Widened to 64 bits before multiplying: 1 s and 5 ns give 1'000'000'005.
std::int64_t nanoseconds(const timespec& time) { return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

}  // namespace

std::optional<FileIdentity> file_identity(const std::filesystem::path& path) {
  struct stat info {};
  // lstat describes a link itself, so a link to a regular file has regular_file false.
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{
      .regular_file = S_ISREG(info.st_mode),
      .device = info.st_dev,
      .inode = info.st_ino,
      .size = static_cast<std::uint64_t>(info.st_size),
      .modified_ns = nanoseconds(info.st_mtim),
      .changed_ns = nanoseconds(info.st_ctim),
  };
}

}  // namespace tintorel::platform
