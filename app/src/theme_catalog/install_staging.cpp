/*
 * Keeps an install's half-written bytes apart from the finished packages in the same folder.
 * stage_package claims an unused numbered name, writes the whole content and returns the path,
 * which the caller then moves to its final name; when writing fails it deletes the file itself.
 * remove_stale_staging_files knows such leftovers by the same name pattern and by their age, so
 * the two must agree on the pattern.
 */
#include "theme_catalog/install_staging.hpp"

#include "log/log.hpp"
#include "logging/log_targets.hpp"
#include "result.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif

namespace tintorel::app {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Opens a new file for writing; nothing when something is at `path` already (errno EEXIST).
std::FILE* create_new(const std::filesystem::path& path) {
#ifdef _WIN32
  // Windows' C runtime takes no "x" mode: an exclusive open, then its stream.
  const int fd = ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  return fd < 0 ? nullptr : ::_fdopen(fd, "wb");
#else
  return std::fopen(path.c_str(), "wbx");
#endif
}

// ".install-{digits}.tintorel", as stage_package names them.
bool is_staging_name(std::string_view name) {
  constexpr std::string_view prefix = ".install-";
  constexpr std::string_view suffix = ".tintorel";
  if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
  // The prefix ends in a dash, which the suffix lacks, so the two cannot overlap and the length
  // cannot wrap: ".install-17.tintorel" has 20 characters, less 9 and 9 leaves "17".
  const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  return !digits.empty() && std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; });
}

bool is_stale(const std::filesystem::path& path) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(path, error);
  // A file whose time cannot be read counts as fresh and stays, as does one dated in the future,
  // whose age is negative.
  return !error && std::filesystem::file_time_type::clock::now() - written > stale_staging_age;
}

}  // namespace

// Created fresh: two installs in the same millisecond take the next free number
// rather than share one file.
Result<std::filesystem::path> stage_package(const std::filesystem::path& user_dir,
                                                                std::string_view content) {
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
  // With number 1000 taken, the next round tries 1001. An open that fails for another reason than
  // EEXIST returns, so an unwritable folder cannot keep the loop going.
  for (;; ++millis) {
    const auto staging = user_dir / fmt::format(".install-{}.tintorel", millis);
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(create_new(staging));
    if (!file && errno == EEXIST) continue;
    if (!file) return std::unexpected(std::generic_category().message(errno));
    const bool written = std::fwrite(content.data(), 1, content.size(), file.get()) == content.size();
    // Closing flushes buffered bytes, so a full disk may show only here. release() keeps
    // FileCloser, which drops this result, from closing the stream again.
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed) {
      // Taken before the removal, which may change errno; EIO covers a failure that set none.
      const int reason = errno ? errno : EIO;
      std::error_code ignored;
      std::filesystem::remove(staging, ignored);
      return std::unexpected(std::generic_category().message(reason));
    }
    return staging;
  }
}

void remove_stale_staging_files(const std::filesystem::path& user_dir) {
  std::error_code error;
  std::filesystem::directory_iterator entries(user_dir, error);
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    const std::filesystem::path& path = entries->path();
    std::error_code status_error;
    // symlink_status does not follow links, so a link with a staging name is left alone.
    const bool regular_file = entries->symlink_status(status_error).type() == std::filesystem::file_type::regular;
    if (!regular_file || !is_staging_name(path.filename().string()) || !is_stale(path)) continue;
    // Separate from the loop's own error, so one file that cannot be removed does not end the
    // sweep.
    std::error_code removed;
    std::filesystem::remove(path, removed);
    if (removed) {
      log::write(log::Level::warn, log_targets::theme_catalog, "failed to remove stale install staging file",
                 {{"path", path.string()}, {"error", removed.message()}});
    } else {
      log::write(log::Level::info, log_targets::theme_catalog, "removed stale install staging file", {{"path", path.string()}});
    }
  }
}

}  // namespace tintorel::app
