#include "package/load_package_file.hpp"

#include "package/parse_package.hpp"
#include "result.hpp"
#include "text/utf8.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace tintorel::package {
namespace {

std::string system_reason(int error) { return std::generic_category().message(error); }

// The whole file, at most max_package_bytes + 1 of it: a file that grew past the
// limit after its size was read is still caught.
Result<std::string> read_bytes(const std::filesystem::path& path, std::uintmax_t expected_size) {
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::unexpected(system_reason(errno ? errno : EIO));
  // One byte more than expected: an unchanged file ends within the first read.
  std::string bytes;
  bytes.resize_and_overwrite(static_cast<std::size_t>(expected_size) + 1, [&](char* buffer, std::size_t size) {
    file.read(buffer, static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(file.gcount());
  });
  std::size_t filled = bytes.size();
  while (file && filled <= max_package_bytes) {
    bytes.resize(std::min<std::size_t>(filled + 64 * 1024, max_package_bytes + 1));
    file.read(bytes.data() + filled, static_cast<std::streamsize>(bytes.size() - filled));
    filled += static_cast<std::size_t>(file.gcount());
  }
  if (file.bad() || (!file.eof() && filled <= max_package_bytes)) return std::unexpected(system_reason(errno ? errno : EIO));
  bytes.resize(filled);
  return bytes;
}

}  // namespace

Result<ThemePackageFile> load_package_file(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error) return std::unexpected(fmt::format("stat {}: {}", path.string(), error.message()));
  if (!std::filesystem::is_regular_file(status)) {
    const std::string reason = std::filesystem::is_directory(status) ? system_reason(EISDIR) : "not a regular file";
    return std::unexpected(fmt::format("read {}: {}", path.string(), reason));
  }
  const auto size = std::filesystem::file_size(path, error);
  if (error) return std::unexpected(fmt::format("stat {}: {}", path.string(), error.message()));
  if (size > max_package_bytes) {
    return std::unexpected(fmt::format("theme package exceeds {}MB limit: {}", max_package_bytes >> 20, path.string()));
  }

  const auto bytes = read_bytes(path, size);
  if (!bytes) return std::unexpected(fmt::format("read {}: {}", path.string(), bytes.error()));
  if (bytes->size() > max_package_bytes) {
    return std::unexpected(fmt::format("theme package exceeds {}MB limit: {}", max_package_bytes >> 20, path.string()));
  }
  // Text that parses is valid UTF-8 (the JSON reader checks every string, and only
  // white space and ASCII lie outside them), so the UTF-8 check runs only to tell
  // which of the two errors a failed parse gets.
  auto parsed = parse_package_text(*bytes);
  if (!parsed && !text::is_valid_utf8(*bytes)) {
    return std::unexpected(fmt::format("read {}: stream did not contain valid UTF-8", path.string()));
  }
  if (!parsed) return std::unexpected(fmt::format("{} ({})", parsed.error(), path.string()));
  return parsed;
}

bool is_usable_package_file(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  if (error || !std::filesystem::is_regular_file(status)) return false;
  return load_package_file(path).has_value();
}

}  // namespace tintorel::package
