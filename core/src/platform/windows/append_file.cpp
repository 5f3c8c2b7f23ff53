/*
 * Appends text to a file through a Windows handle, or discards it through the NUL device. Each
 * AppendFile owns one handle: moving passes it on and leaves nullptr behind, and the destructor
 * closes what is still held. Making a handle can fail with the system's reason, while writing
 * gives up silently.
 */
#include "platform/append_file.hpp"

#include "result.hpp"

#include <windows.h>

#include <system_error>
#include <utility>

namespace tintorel::platform {
namespace {

std::string system_reason() { return std::system_category().message(static_cast<int>(::GetLastError())); }

}  // namespace

// Opened as the link itself when it is one, which is then refused.
Result<AppendFile> AppendFile::open(const std::filesystem::path& path) {
  // FILE_APPEND_DATA without FILE_WRITE_DATA puts each write at the file's current end; the
  // attribute right is for the query below.
  const HANDLE handle = ::CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::unexpected(system_reason());
  // Owns the handle from here on, so the error returns below close it.
  AppendFile file(handle);
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(handle, &information)) return std::unexpected(system_reason());
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return std::unexpected(std::system_category().message(ERROR_CANT_RESOLVE_FILENAME));
  }
  return file;
}

Result<AppendFile> AppendFile::null_device() {
  const HANDLE handle = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::unexpected(system_reason());
  return AppendFile(handle);
}

Result<AppendFile> AppendFile::duplicate() const {
  HANDLE copy = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), handle_, ::GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
    return std::unexpected(system_reason());
  }
  return AppendFile(copy);
}

void AppendFile::write(std::string_view text) const {
  // WriteFile may take fewer bytes than asked, so the loop goes on with the rest; what is left
  // after a failure is dropped.
  while (!text.empty()) {
    DWORD written = 0;
    if (!::WriteFile(handle_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written == 0) return;
    text.remove_prefix(written);
  }
}

AppendFile::AppendFile(AppendFile&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
  // Without this test, moving an object onto itself would close the handle it is to keep.
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

AppendFile::~AppendFile() { close(); }

void AppendFile::close() {
  if (handle_ != nullptr) ::CloseHandle(handle_);
  handle_ = nullptr;
}

}  // namespace tintorel::platform
