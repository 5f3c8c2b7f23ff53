#pragma once

#include "result.hpp"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>

namespace tintorel::app {

// Whether Codex's config at `config_path` may be edited; the error tells why not: it
// is missing or no regular file, nobody may write it, or it has other hard links.
// A config is replaced whole through a new file, which would part it from its other
// names, each keeping the old text; writing it in place instead could leave it half
// written, so such a config is refused and the user told how to mend it.
Result<void> check_editable_config(const std::filesystem::path& config_path);

// What an edit of a config may add in place: the appearance lines and a [desktop]
// header take a few hundred bytes, legacy chrome tables brought back a few more.
inline constexpr std::size_t edit_headroom = 64 * 1024;

// The bytes of the file at `path` in a string with room for edit_headroom more, so
// that editing them does not move megabytes to a new buffer; the error is the
// system's reason, e.g. "Permission denied".
Result<std::string> read_editable_text(const std::filesystem::path& path);

}  // namespace tintorel::app
