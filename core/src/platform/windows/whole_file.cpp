/*
 * Reads or writes a file in one go, through a handle that OpenFile closes on every return. Reading
 * stops at the limit without an error, so longer files come back cut. Writing empties an existing
 * file first, so a failure midway leaves it incomplete.
 */
#include "platform/whole_file.hpp"

#include "platform/windows/last_error.hpp"
#include "result.hpp"

#include <windows.h>

#include <algorithm>

namespace tintorel::platform {
namespace {

struct OpenFile {
  HANDLE handle;
  ~OpenFile() {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
};

}  // namespace

Result<std::string> read_whole_file(const std::filesystem::path& path, std::size_t limit) {
  OpenFile file{::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.handle == INVALID_HANDLE_VALUE) return std::unexpected(windows::last_error_text());
  std::string content;
  LARGE_INTEGER size{};
  // The size only saves reallocations; the loop below decides where the content ends, even if the
  // file changes meanwhile.
  if (::GetFileSizeEx(file.handle, &size) && size.QuadPart > 0) {
    content.reserve(std::min(limit, static_cast<std::size_t>(size.QuadPart)));
  }
  char buffer[65536];
  while (content.size() < limit) {
    // Never asks beyond the limit: with 100000, full reads take 65536 and then 34464 bytes.
    const DWORD wanted = static_cast<DWORD>(std::min(sizeof buffer, limit - content.size()));
    DWORD got = 0;
    if (!::ReadFile(file.handle, buffer, wanted, &got, nullptr)) return std::unexpected(windows::last_error_text());
    if (got == 0) break;
    content.append(buffer, got);
  }
  return content;
}

Result<void> write_whole_file(const std::filesystem::path& path, std::string_view content) {
  OpenFile file{::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.handle == INVALID_HANDLE_VALUE) return std::unexpected(windows::last_error_text());
  while (!content.empty()) {
    // WriteFile takes a 32-bit count, so content goes out in pieces of at most 1 GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
    DWORD put = 0;
    if (!::WriteFile(file.handle, content.data(), chunk, &put, nullptr)) return std::unexpected(windows::last_error_text());
    // Advances by what was really written, which may be less than the piece.
    content.remove_prefix(put);
  }
  return {};
}

}  // namespace tintorel::platform
