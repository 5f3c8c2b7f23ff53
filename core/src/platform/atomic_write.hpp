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
// over the old one. A replaced file keeps its permission bits, owner and group; when
// the owner and group cannot be kept (another user's file, written by one who may not
// give files away), nothing is replaced. When `path` is a symbolic link, the file it
// points to is replaced and the link stays. The error is the system's reason, e.g.
// "Permission denied", or "its owner and group cannot be kept: {reason}".
Result<void> write_atomically(const std::filesystem::path& path, std::string_view content);

// Copies `from` to `to` when nothing exists at `to`; an existing `to` is never
// replaced, not even by a copy racing this one. Like write_atomically, `to` holds
// the whole copy or nothing; it has the permission bits of `from` and belongs to this
// process's user. The error is the system's reason.
Result<void> copy_if_absent(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace tintorel::platform
