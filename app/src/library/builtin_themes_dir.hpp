#pragma once

#include <filesystem>
#include <optional>

namespace tintorel::app {

// The resource folder: $TINTOREL_RESOURCE_DIR when set; else the executable's folder
// when it holds `themes` (the build tree, and the Windows layout); else
// `../share/tintorel` from the executable's folder (an installed Linux program).
std::optional<std::filesystem::path> resource_dir();

// The read-only folder of themes shipped with the program: `themes` in the resource
// folder, else the packed themes of the build this program comes from (which serves
// programs built beside it, such as the tests); nullopt when neither is a folder.
std::optional<std::filesystem::path> builtin_themes_dir();

}  // namespace tintorel::app
