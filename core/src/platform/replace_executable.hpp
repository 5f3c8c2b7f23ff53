#pragma once

#include "result.hpp"

#include <filesystem>
#include <string_view>

namespace tintorel::platform {

// Puts `bytes` in place of the program file `target`, keeping its permission bits: the
// bytes go to a temporary file in the same folder, are flushed to disk and renamed over
// the target, so the target is always the old or the new program, whole. On failure
// the old file stays as it was and the temporary file is gone. A symbolic link is
// followed: the file it leads to is replaced and the link stays.
Result<void> replace_executable(const std::filesystem::path& target, std::string_view bytes);

// Whether the user may replace the program file `executable` in place (a portable
// install): both the file and its folder (a link's file and folder) are writable for them.
bool user_may_replace(const std::filesystem::path& executable);

}  // namespace tintorel::platform
