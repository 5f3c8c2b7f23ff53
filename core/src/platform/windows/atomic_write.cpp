#include "platform/atomic_write.hpp"

#include "platform/windows/last_error.hpp"
#include "result.hpp"

#include <windows.h>

#include <atomic>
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

// A new temporary file beside `path` holding `content`, flushed to disk.
Result<std::filesystem::path> write_temporary(const std::filesystem::path& path, std::string_view content) {
  const std::filesystem::path temporary = temporary_beside(path);
  const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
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
  if (!written) {
    ::DeleteFileW(temporary.c_str());
    return std::unexpected(written.error());
  }
  return temporary;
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

Result<void> write_atomically(const std::filesystem::path& path, std::string_view content) {
  const std::filesystem::path target = link_target(path);
  const auto temporary = write_temporary(target, content);
  if (!temporary) return std::unexpected(temporary.error());
  auto published = publish(*temporary, target);
  if (!published) ::DeleteFileW(temporary->c_str());
  return published;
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
