#include "platform/file_identity.hpp"

#include <windows.h>

namespace tintorel::platform {
namespace {

// FILETIME and LARGE_INTEGER times count 100 ns.
std::int64_t nanoseconds(std::int64_t ticks) { return ticks * 100; }

}  // namespace

// The volume's serial number and the file's index, which stay with the file across
// renames; a link (reparse point) is described as itself.
std::optional<FileIdentity> file_identity(const std::filesystem::path& path) {
  const HANDLE file = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  FILE_BASIC_INFO basic{};
  const bool read = ::GetFileInformationByHandle(file, &information) &&
                    ::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic);
  ::CloseHandle(file);
  if (!read) return std::nullopt;
  const DWORD not_regular = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  return FileIdentity{
      .regular_file = (information.dwFileAttributes & not_regular) == 0,
      .device = information.dwVolumeSerialNumber,
      .inode = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow,
      .size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow,
      .modified_ns = nanoseconds(basic.LastWriteTime.QuadPart),
      .changed_ns = nanoseconds(basic.ChangeTime.QuadPart),
  };
}

}  // namespace tintorel::platform
