#pragma once

#include "result.hpp"

#include <expected>
#include <filesystem>
#include <string>

namespace tintorel::platform {

// The bytes of the file at `path`, or the system's reason it cannot be read,
// e.g. "Permission denied".
Result<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace tintorel::platform
