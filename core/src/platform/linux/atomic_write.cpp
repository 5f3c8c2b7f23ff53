#include "platform/atomic_write.hpp"

#include "platform/whole_file.hpp"
#include "result.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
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

// The file a symbolic link at `path` leads to; `path` itself when it is no link or
// the link leads nowhere.
std::filesystem::path link_target(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  auto target = std::filesystem::canonical(path, error);
  return error ? path : target;
}

// The permission bits of the file at `path`, none when there is no file.
std::optional<mode_t> permission_bits(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info.st_mode & 07777;
}

struct Owner {
  uid_t user;
  gid_t group;
};

// The owner and group of the file at `path`, none when there is no file.
std::optional<Owner> owner_of(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return Owner{.user = info.st_uid, .group = info.st_gid};
}

// Gives the open file `fd` the owner and group `owner` when they are not its own
// already, which only the system's administrator may do for another user's file.
Result<void> give_to(int fd, const Owner& owner) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::unexpected(system_error());
  if (info.st_uid == owner.user && info.st_gid == owner.group) return {};
  if (::fchown(fd, owner.user, owner.group) != 0) {
    return std::unexpected("its owner and group cannot be kept: " + system_error());
  }
  return {};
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

// A temporary file beside `path` holding `content`, flushed to disk, with the
// permission bits `mode` (none: the usual ones for a new file) and the owner and
// group `owner` (none: this process's). Nobody else can read it before its bits
// are set.
Result<std::filesystem::path> write_temporary(const std::filesystem::path& path, std::string_view content,
                                              std::optional<mode_t> mode, std::optional<Owner> owner) {
  const std::filesystem::path temporary = temporary_beside(path);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode ? 0600 : 0644);
  if (fd < 0) return std::unexpected(system_error());

  Result<void> written;
  // The owner first: giving a file away clears set-user-id bits that the mode may hold.
  if (owner) written = give_to(fd, *owner);
  if (written && mode && ::fchmod(fd, *mode) != 0) written = std::unexpected(system_error());
  if (written) written = write_all(fd, content);
  if (::close(fd) != 0 && written) written = std::unexpected(system_error());
  if (!written) {
    ::unlink(temporary.c_str());
    return std::unexpected(written.error());
  }
  return temporary;
}

}  // namespace

Result<void> write_atomically(const std::filesystem::path& path, std::string_view content) {
  const std::filesystem::path target = link_target(path);
  const auto temporary = write_temporary(target, content, permission_bits(target), owner_of(target));
  if (!temporary) return std::unexpected(temporary.error());
  if (::rename(temporary->c_str(), target.c_str()) != 0) {
    const std::string reason = system_error();
    ::unlink(temporary->c_str());
    return std::unexpected(reason);
  }
  return {};
}

Result<void> copy_if_absent(const std::filesystem::path& from, const std::filesystem::path& to) {
  struct stat existing {};
  if (::lstat(to.c_str(), &existing) == 0) return {};
  if (errno != ENOENT) return std::unexpected(system_error());

  const auto mode = permission_bits(from);
  const auto content = read_whole_file(from);
  if (!content) return std::unexpected(content.error());
  const auto temporary = write_temporary(to, *content, mode, std::nullopt);
  if (!temporary) return std::unexpected(temporary.error());
  // A link, unlike a rename, never replaces a file that appeared meanwhile.
  Result<void> published;
  if (::link(temporary->c_str(), to.c_str()) != 0 && errno != EEXIST) published = std::unexpected(system_error());
  ::unlink(temporary->c_str());
  return published;
}

}  // namespace tintorel::platform
