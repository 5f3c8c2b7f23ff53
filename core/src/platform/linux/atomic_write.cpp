#include "platform/atomic_write.hpp"

#include "platform/whole_file.hpp"
#include "result.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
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

struct Owner {
  uid_t user;
  gid_t group;
};

// What a replaced file keeps: its permission bits, owner and group.
struct Kept {
  mode_t mode;
  std::optional<Owner> owner;
};

// What a plain file at `path` keeps when it is replaced; none when there is no plain
// file at the name (nothing, or a link, which is not followed).
std::optional<Kept> kept_of(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return Kept{.mode = info.st_mode & 07777, .owner = Owner{.user = info.st_uid, .group = info.st_gid}};
}

// The permission bits of the file at `path`, none when there is no file.
std::optional<mode_t> permission_bits(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info.st_mode & 07777;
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

// Fills the new file `fd` at `path` with `content`, flushed to disk, with what `kept`
// holds (none: the usual bits for a new file and this process's owner), and closes it.
// Nobody else can read it before its bits are set. On failure the file is removed.
Result<void> fill_new_file(int fd, const std::filesystem::path& path, std::string_view content,
                           const std::optional<Kept>& kept) {
  Result<void> written;
  // The owner first: giving a file away clears set-user-id bits that the mode may hold.
  if (kept && kept->owner) written = give_to(fd, *kept->owner);
  if (written && kept && ::fchmod(fd, kept->mode) != 0) written = std::unexpected(system_error());
  if (written) written = write_all(fd, content);
  if (::close(fd) != 0 && written) written = std::unexpected(system_error());
  if (!written) ::unlink(path.c_str());
  return written;
}

// Opens `path` as a new file: never when something, a link included, is at the name.
int open_new_file(const std::filesystem::path& path, const std::optional<Kept>& kept) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kept ? 0600 : 0644);
}

// Creates `path` afresh holding `content`.
Result<void> write_new_file(const std::filesystem::path& path, std::string_view content,
                            const std::optional<Kept>& kept) {
  const int fd = open_new_file(path, kept);
  if (fd < 0) return std::unexpected(system_error());
  return fill_new_file(fd, path, content, kept);
}

// A new temporary file beside `path` holding `content`, named by `name` for each try
// (none: this process's own hidden names) until a name is free.
Result<std::filesystem::path> write_temporary(const std::filesystem::path& path, std::string_view content,
                                              const std::optional<Kept>& kept,
                                              const std::function<std::optional<std::string>(unsigned)>& name) {
  for (unsigned attempt = 0;; ++attempt) {
    std::filesystem::path temporary = temporary_beside(path);
    if (name) {
      const auto named = name(attempt);
      if (!named) return std::unexpected(std::generic_category().message(EEXIST));
      temporary = path.parent_path() / *named;
    }
    const int fd = open_new_file(temporary, kept);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return std::unexpected(system_error());
    if (auto filled = fill_new_file(fd, temporary, content, kept); !filled) return std::unexpected(filled.error());
    return temporary;
  }
}

}  // namespace

std::expected<void, ReplaceError> replace_file(const std::filesystem::path& path, std::string_view content,
                                               const ReplaceOptions& options) {
  const std::optional<Kept> kept = kept_of(path);
  const auto temporary = write_temporary(path, content, kept, options.temporary_name);
  if (!temporary) return std::unexpected(ReplaceError{ReplaceStep::write_temporary, temporary.error()});
  if (::rename(temporary->c_str(), path.c_str()) == 0) return {};
  const std::string reason = system_error();
  if (!options.copy_when_rename_fails) {
    ::unlink(temporary->c_str());
    return std::unexpected(ReplaceError{ReplaceStep::put_in_place, reason});
  }
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return std::unexpected(ReplaceError{ReplaceStep::put_in_place, system_error()});
  }
  if (auto written = write_new_file(path, content, kept); !written) {
    return std::unexpected(ReplaceError{ReplaceStep::put_in_place, written.error()});
  }
  ::unlink(temporary->c_str());
  return {};
}

Result<void> write_atomically(const std::filesystem::path& path, std::string_view content) {
  auto replaced = replace_file(link_target(path), content);
  if (!replaced) return std::unexpected(std::move(replaced.error().reason));
  return {};
}

Result<void> copy_if_absent(const std::filesystem::path& from, const std::filesystem::path& to) {
  struct stat existing {};
  if (::lstat(to.c_str(), &existing) == 0) return {};
  if (errno != ENOENT) return std::unexpected(system_error());

  const auto mode = permission_bits(from);
  const auto content = read_whole_file(from);
  if (!content) return std::unexpected(content.error());
  const std::optional<Kept> kept = mode ? std::optional<Kept>(Kept{.mode = *mode, .owner = std::nullopt}) : std::nullopt;
  const auto temporary = write_temporary(to, *content, kept, {});
  if (!temporary) return std::unexpected(temporary.error());
  // A link, unlike a rename, never replaces a file that appeared meanwhile.
  Result<void> published;
  if (::link(temporary->c_str(), to.c_str()) != 0 && errno != EEXIST) published = std::unexpected(system_error());
  ::unlink(temporary->c_str());
  return published;
}

}  // namespace tintorel::platform
