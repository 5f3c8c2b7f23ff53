#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tintorel::platform {

// What tells one version of a file from another without reading it: the file
// itself (device and inode), its size, and its modification and change times to
// the nanosecond. A symbolic link is described as itself, not followed.
struct FileIdentity {
  bool regular_file = false;  // false for links, folders, pipes, devices
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;

  bool operator==(const FileIdentity&) const = default;
};

// nullopt when the entry's metadata cannot be read.
std::optional<FileIdentity> file_identity(const std::filesystem::path& path);

}  // namespace tintorel::platform
