#pragma once

#include "result.hpp"
#include "package/package_file.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace tintorel::package {

// Larger files are refused before a byte of them is read.
inline constexpr std::uintmax_t max_package_bytes = 30 * 1024 * 1024;

// The bytes of a package file, at most max_package_bytes + 1 of them: a file that
// grew past the limit after its size was read is still caught. The error is the
// system's reason.
Result<std::string> read_package_bytes(const std::filesystem::path& path);

// The text of a package file, not yet known to be UTF-8, with the errors of
// load_package_file that come before parsing.
Result<std::string> read_package_text(const std::filesystem::path& path);

// The error of a package file whose text did not parse: that of text that is not
// UTF-8, else the parse error followed by the path.
std::string unparsed_package_error(std::string_view text, std::string_view parse_error, const std::filesystem::path& path);

// Reads and parses a package file. Errors:
//   "stat {path}: {reason}"                        the file's metadata cannot be read
//   "theme package exceeds 30MB limit: {path}"     more than max_package_bytes
//   "read {path}: {reason}"                        unreadable, not a regular file, or
//                                                  "stream did not contain valid UTF-8"
//   "{parse error} ({path})"                       the text is no valid package
Result<ThemePackageFile> load_package_file(const std::filesystem::path& path);

// Whether a folder entry is a package: a regular file (symbolic links, directories,
// pipes and devices are never opened) that loads. Never fails.
bool is_usable_package_file(const std::filesystem::path& path);

}  // namespace tintorel::package
