#pragma once

#include <filesystem>
#include <vector>

namespace tintorel::platform {

// The folders of the PATH variable, in order. Folders that are not absolute paths are
// left out: they would make a lookup depend on the current folder.
std::vector<std::filesystem::path> search_path_folders();

}  // namespace tintorel::platform
