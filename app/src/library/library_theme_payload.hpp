#pragma once

#include "inject/theme_payload.hpp"
#include "result.hpp"
#include "state/app_paths.hpp"
#include "library/summary_cache.hpp"

#include <string>

namespace tintorel::app {

// What goes into Codex's pages for a theme of the library (installed or built-in), from
// its package file: "theme `{id}` is not in the library", or why the package does not
// load. Blocking: it reads the package.
Result<inject::RenderedTheme> render_library_theme(const AppPaths& paths, SummaryCache& summaries,
                                                   const std::string& theme_id);

}  // namespace tintorel::app
