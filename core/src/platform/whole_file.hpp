#pragma once

#include "result.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace tintorel::platform {

// The bytes of the file at `path`, or the system's reason it cannot be read,
// e.g. "Permission denied".
Result<std::string> read_whole_file(const std::filesystem::path& path);

// Creates or truncates the file and writes `content`; the error is the system's reason.
Result<void> write_whole_file(const std::filesystem::path& path, std::string_view content);

}  // namespace tintorel::platform
