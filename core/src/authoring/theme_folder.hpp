#pragma once

#include "result.hpp"

#include <filesystem>
#include <string>

namespace tintorel::authoring {

// The .tintorel package of a theme folder:
//   theme.json     the manifest (read_theme_manifest)
//   codex.css      the codex target's style sheet; every other <target>.css at the top
//                  is that target's
//   images/        one picture per file (PNG, JPEG, WebP or GIF, told by its bytes);
//                  the file name without its extension is the image id, `hero` the
//                  theme's main picture
// Anything else in the folder is left out. The same folder always gives the same bytes
// (keys in a fixed order, images by id), and the package has passed every check that
// loading it runs. Errors name the file, and the line where one is known:
//   "theme.json:4:12: syntax error"   "codex.css:12: ..."   "images/logo.svg: ..."
Result<std::string> pack_theme_folder(const std::filesystem::path& folder);

}  // namespace tintorel::authoring
