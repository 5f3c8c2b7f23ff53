#include "platform/atomic_write.hpp"

#include "platform/windows/last_error.hpp"
#include "result.hpp"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace tintorel::platform {
namespace {

// A temporary name beside `path`, in the same folder (so on the same volume). Always
// absolute: the file functions below get whole paths, never ones relative to the
// process's current folder.
std::filesystem::path temporary_beside(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter = 0;
  const std::filesystem::path whole = std::filesystem::absolute(path);
  return whole.parent_path() / (L"." + whole.filename().wstring() + L".tmp-" + std::to_wstring(::GetCurrentProcessId()) +
                                L"-" + std::to_wstring(++counter));
}

// The file a symbolic link at `path` leads to; `path` itself when it is no link or
// the link leads nowhere.
std::filesystem::path link_target(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return std::filesystem::absolute(path, error);
  auto target = std::filesystem::canonical(path, error);
  return error ? path : target;
}

// Creates `path` afresh holding `content`, flushed to disk; fails when something is at
// the name already (ERROR_FILE_EXISTS).
Result<void> write_new_file(const std::filesystem::path& path, std::string_view content) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::unexpected(windows::last_error_text());
  Result<void> written;
  while (written && !content.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
    DWORD put = 0;
    if (!::WriteFile(file, content.data(), chunk, &put, nullptr)) {
      written = std::unexpected(windows::last_error_text());
    } else {
      content.remove_prefix(put);
    }
  }
  if (written && !::FlushFileBuffers(file)) written = std::unexpected(windows::last_error_text());
  ::CloseHandle(file);
  if (!written) ::DeleteFileW(path.c_str());
  return written;
}

// A new temporary file beside `path` holding `content`, named by `name` for each try
// (none: this process's own hidden names) until a name is free.
Result<std::filesystem::path> write_temporary(const std::filesystem::path& path, std::string_view content,
                                              const std::function<std::optional<std::string>(unsigned)>& name) {
  for (unsigned attempt = 0;; ++attempt) {
    std::filesystem::path temporary = temporary_beside(path);
    if (name) {
      const auto named = name(attempt);
      if (!named) return std::unexpected(std::system_category().message(ERROR_FILE_EXISTS));
      temporary = std::filesystem::absolute(path).parent_path() / *named;
    }
    auto written = write_new_file(temporary, content);
    if (!written && ::GetLastError() == ERROR_FILE_EXISTS) continue;
    if (!written) return std::unexpected(written.error());
    return temporary;
  }
}

bool file_exists(const std::filesystem::path& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Puts `temporary` in place of `target`. An existing file is replaced with ReplaceFileW,
// which keeps its security descriptor, attributes and creation time; a new one is
// renamed into place.
Result<void> publish(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  // A folder is never replaced by a file (Wine's ReplaceFileW would).
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::unexpected(std::system_category().message(ERROR_ACCESS_DENIED));
  }
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
      return {};
    }
    return std::unexpected(windows::last_error_text());
  }
  if (::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
  return std::unexpected(windows::last_error_text());
}

}  // namespace

std::expected<void, ReplaceError> replace_file(const std::filesystem::path& path, std::string_view content,
                                               const ReplaceOptions& options) {
  const std::filesystem::path target = std::filesystem::absolute(path);
  const auto temporary = write_temporary(target, content, options.temporary_name);
  if (!temporary) return std::unexpected(ReplaceError{ReplaceStep::write_temporary, temporary.error()});
  auto published = publish(*temporary, target);
  if (published) return {};
  if (!options.copy_when_rename_fails) {
    ::DeleteFileW(temporary->c_str());
    return std::unexpected(ReplaceError{ReplaceStep::put_in_place, published.error()});
  }
  if (!::DeleteFileW(target.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
    return std::unexpected(ReplaceError{ReplaceStep::put_in_place, windows::last_error_text()});
  }
  if (auto written = write_new_file(target, content); !written) {
    return std::unexpected(ReplaceError{ReplaceStep::put_in_place, written.error()});
  }
  ::DeleteFileW(temporary->c_str());
  return {};
}

Result<void> write_atomically(const std::filesystem::path& path, std::string_view content) {
  auto replaced = replace_file(link_target(path), content);
  if (!replaced) return std::unexpected(std::move(replaced.error().reason));
  return {};
}

Result<void> copy_if_absent(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (file_exists(to)) return {};
  const std::filesystem::path temporary = temporary_beside(to);
  if (!::CopyFileW(from.c_str(), temporary.c_str(), TRUE)) return std::unexpected(windows::last_error_text());
  // A rename without MOVEFILE_REPLACE_EXISTING never replaces a file that appeared meanwhile.
  Result<void> published;
  if (!::MoveFileExW(temporary.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) published = std::unexpected(windows::last_error_text());
  }
  ::DeleteFileW(temporary.c_str());
  return published;
}

}  // namespace tintorel::platform
