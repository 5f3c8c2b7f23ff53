#pragma once

#include "result.hpp"

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

namespace tintorel::platform {

// The bytes of the file at `path`, or the system's reason it cannot be read,
// e.g. "Permission denied". At most `limit` bytes are read: a longer file gives its
// first `limit` (a caller with a size limit asks for one byte more to tell it).
Result<std::string> read_whole_file(const std::filesystem::path& path,
                                    std::size_t limit = std::numeric_limits<std::size_t>::max());

// Creates or truncates the file and writes `content`; the error is the system's reason.
Result<void> write_whole_file(const std::filesystem::path& path, std::string_view content);

}  // namespace tintorel::platform
