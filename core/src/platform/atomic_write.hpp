#pragma once

#include "result.hpp"

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tintorel::platform {

// The two steps of replacing a file, for callers that tell them apart.
enum class ReplaceStep { write_temporary, put_in_place };

struct ReplaceError {
  ReplaceStep step;
  std::string reason;  // the system's reason, e.g. "Permission denied"
};

struct ReplaceOptions {
  // The temporary file's name for try 0, 1, 2, ...: it is created fresh, and a try
  // whose name is taken moves on to the next one until there is none. None: a hidden
  // name of this process's own.
  std::function<std::optional<std::string>(unsigned attempt)> temporary_name = {};
  // When the rename is refused, the content is written anew at the name instead
  // (what was there removed first, so a link there still leads nowhere new), and
  // should that fail too, the whole temporary file is left behind. Otherwise a
  // refused rename removes the temporary file.
  bool copy_when_rename_fails = false;
};

// Replaces the file at `path` with `content` so that a reader, or the file after a
// crash, holds either the old or the new content, never a part: the bytes go to a
// temporary file in the same folder, are flushed to disk, and the file is renamed
// over the old one. A symbolic link at `path` is never followed: the rename replaces
// the link itself, so a link planted at the name cannot send the bytes elsewhere. A
// replaced file keeps its permission bits, owner and group; when the owner and group
// cannot be kept (another user's file, written by one who may not give files away),
// nothing is replaced ("its owner and group cannot be kept: {reason}").
std::expected<void, ReplaceError> replace_file(const std::filesystem::path& path, std::string_view content,
                                               const ReplaceOptions& options = {});

// replace_file for files a user may keep elsewhere and link to (settings, Codex's
// config): when `path` is a symbolic link, the file it points to is replaced and the
// link stays. The error is the system's reason, e.g. "Permission denied".
Result<void> write_atomically(const std::filesystem::path& path, std::string_view content);

// Copies `from` to `to` when nothing exists at `to`; an existing `to` is never
// replaced, not even by a copy racing this one. Like write_atomically, `to` holds
// the whole copy or nothing; it has the permission bits of `from` and belongs to this
// process's user. The error is the system's reason.
Result<void> copy_if_absent(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace tintorel::platform
