/*
 * Turns a package path into a parsed ThemePackageFile, or into an error message that names the
 * path. Control runs one way: type and size checks on the path, a bounded read, then the parser,
 * and the first failure ends the load. The folder check runs the same load and keeps only whether
 * it succeeded.
 */
#include "package/load_package_file.hpp"

#include "package/parse_package.hpp"
#include "platform/whole_file.hpp"
#include "result.hpp"
#include "text/utf8.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

namespace tintorel::package {
namespace {

std::string system_reason(int error) { return std::generic_category().message(error); }

}  // namespace

Result<std::string> read_package_bytes(const std::filesystem::path& path) {
  return platform::read_whole_file(path, max_package_bytes + 1);
}

Result<std::string> read_package_text(const std::filesystem::path& path) {
  std::error_code error;
  // Follows symbolic links, so a link to a regular file loads here, though is_usable_package_file
  // refuses it.
  const auto status = std::filesystem::status(path, error);
  if (error) return std::unexpected(fmt::format("stat {}: {}", path.string(), error.message()));
  // Must come before the read: opening a pipe could block until something writes to it.
  if (!std::filesystem::is_regular_file(status)) {
    const std::string reason = std::filesystem::is_directory(status) ? system_reason(EISDIR) : "not a regular file";
    return std::unexpected(fmt::format("read {}: {}", path.string(), reason));
  }
  const auto size = std::filesystem::file_size(path, error);
  if (error) return std::unexpected(fmt::format("stat {}: {}", path.string(), error.message()));
  // Exactly 31457280 bytes pass and one more is refused; the shift by 20 prints that limit as 30.
  if (size > max_package_bytes) {
    return std::unexpected(fmt::format("theme package exceeds {}MB limit: {}", max_package_bytes >> 20, path.string()));
  }

  auto bytes = read_package_bytes(path);
  if (!bytes) return std::unexpected(fmt::format("read {}: {}", path.string(), bytes.error()));
  // The read stops at 31457281 bytes, so a longer text means the file outgrew the size checked
  // above.
  if (bytes->size() > max_package_bytes) {
    return std::unexpected(fmt::format("theme package exceeds {}MB limit: {}", max_package_bytes >> 20, path.string()));
  }
  return bytes;
}

// Text that parses is valid UTF-8 (the JSON reader checks every string, and only
// white space and ASCII lie outside them), so the UTF-8 check runs only to tell
// which of the two errors a failed parse gets.
std::string unparsed_package_error(std::string_view text, std::string_view parse_error, const std::filesystem::path& path) {
  if (!text::is_valid_utf8(text)) return fmt::format("read {}: stream did not contain valid UTF-8", path.string());
  return fmt::format("{} ({})", parse_error, path.string());
}

Result<ThemePackageFile> load_package_file(const std::filesystem::path& path) {
  const auto text = read_package_text(path);
  if (!text) return std::unexpected(text.error());
  auto parsed = parse_package_text(*text);
  if (!parsed) return std::unexpected(unparsed_package_error(*text, parsed.error(), path));
  return parsed;
}

bool is_usable_package_file(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  // Looks at the entry itself, not at what a link points to; a failed lookup counts as not usable.
  if (error || !std::filesystem::is_regular_file(status)) return false;
  return load_package_file(path).has_value();
}

}  // namespace tintorel::package
