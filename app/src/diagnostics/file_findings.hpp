#pragma once

#include "state/app_paths.hpp"

#include <boost/json/object.hpp>

namespace tintorel::app {

// The files a theme depends on, each with its path and whether it exists:
//   {"settings": {"path", "exists", "valid", "cdpPort", "appliedThemeId"},
//    "codexConfig": {"path", "exists", "appearance": {"appearanceLightChromeTheme": "… = …" | null, …}},
//    "backup": {"path", "exists"}, "library": {"path", "exists", "packages": 2}}
// A file that cannot be read, or a folder that cannot be named, has "error" with the
// reason (and a null path when there is none). The appearance settings are Codex's
// [desktop] lines as written. Blocking.
boost::json::object file_findings(const AppPaths& paths);

}  // namespace tintorel::app
