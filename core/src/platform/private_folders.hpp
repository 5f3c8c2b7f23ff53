#pragma once

#include <filesystem>

namespace tintorel::platform {

// Creates `folder` and its missing parents so that only this user may enter the ones
// made here (Linux: mode 0700; Windows: the inherited access list). Folders that exist
// stay as they are. Failures are left for whatever next uses the folder to report.
void create_private_folders(const std::filesystem::path& folder);

}  // namespace tintorel::platform
