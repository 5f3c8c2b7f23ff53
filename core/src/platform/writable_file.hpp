#pragma once

#include <filesystem>

namespace tintorel::platform {

// Whether the user of this process may change the file at `path` (links followed),
// as an editor asks before saving. Linux: the system lets this user write it (by its
// permission bits, access lists and mount) and, since the administrator is let write
// anything, a file with no write bit at all counts as read-only for the administrator
// too. Windows: the file is not marked read-only.
bool is_writable_file(const std::filesystem::path& path);

}  // namespace tintorel::platform
