#pragma once

#include <filesystem>

namespace tintorel::platform {

// Whether `path` names a file a launch can start. Windows: its metadata can be read
// and it is neither a folder nor a symbolic link. Linux: it is, or links to, a regular
// file (installers commonly link an application's executable into the search path).
bool is_launchable_file(const std::filesystem::path& path);

}  // namespace tintorel::platform
