#pragma once

#include "result.hpp"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tintorel::platform {

// Replaces the file at `path` with `content` so that a reader, or the file after a
// crash, holds either the old or the new content, never a part: the bytes go to a
// temporary file in the same folder, are flushed to disk, and the file is renamed
// over the old one. The error is the system's reason, e.g. "Permission denied".
Result<void> write_atomically(const std::filesystem::path& path, std::string_view content);

}  // namespace tintorel::platform
