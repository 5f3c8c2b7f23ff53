#pragma once

#include "context/app_context.hpp"
#include "runtime/task.hpp"

#include <boost/json/object.hpp>

namespace tintorel::app {

// Everything that tells why a theme may not show, found without changing anything
// (beyond creating the program's own folders when they are missing):
//   {"codex": …(codex_findings), "appliedTheme": {"id", "displayName", "version", "error"} | null,
//    "pages": […], "pagesError": null | "…" (page_findings), "files": …(file_findings),
//    "background": …(background_findings),
//    "log": {"path", "problems": ["<log line>", …], "error": null | "…"}}
// Paths are whole here; the plain text shortens those under the home folder.
Task<boost::json::object> diagnostics_report(AppContext& context);

}  // namespace tintorel::app
