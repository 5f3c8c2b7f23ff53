#pragma once

#include "result.hpp"
#include "state/app_paths.hpp"
#include "theme_catalog/summary_cache.hpp"
#include "theme_catalog/theme_metadata.hpp"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tintorel::app {

// Adds a package to the user themes folder as "{id}-{version}.tintorel" and removes
// every other file of that id there. The bytes are read once, must pass the full load
// before anything is written, then go to a staging file that takes the final name, so
// a working package is never replaced by a broken one. Errors, in this order:
//   "theme package exceeds 30MB limit"
//   "file is not a valid theme package (expected JSON with format tintorel, theme, and targets.codex)"
//   the user themes folder's error, the full load's error, "failed to stage install: {reason}",
//   "failed to save theme package: {reason}"
Result<ThemeMetadata> install_package_bytes(const AppPaths& paths, std::string_view content,
                                                                 SummaryCache& cache);

// Removes every usable package of `theme_id` in `user_dir` except `kept`. Failures are
// logged, never returned.
void supersede(const std::filesystem::path& user_dir, std::string_view theme_id, const std::filesystem::path& kept,
               SummaryCache& cache);

}  // namespace tintorel::app
