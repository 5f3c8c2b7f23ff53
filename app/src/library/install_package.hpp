#pragma once

#include "result.hpp"
#include "state/app_paths.hpp"
#include "library/summary_cache.hpp"
#include "library/theme_metadata.hpp"

#include <expected>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace tintorel::app {

// Adds a package to the user themes folder as "{id}-{version}.tintorel" and removes
// every other file of that id there, never one of a newer version. The bytes are read
// once, must pass the full load before anything is written, then go to a staging file
// that takes the final name, so a working package is never replaced by a broken one.
// `expected_ids`, when not empty, are the ids the package was asked for (a catalog
// entry's). Errors, in this order:
//   "theme package exceeds 30MB limit"
//   "file is not a valid theme package (expected JSON with format tintorel, theme, and targets.codex)"
//   the user themes folder's error, the full load's error,
//   "the package is theme `{id}`, not the `{expected}` it was asked for; nothing was installed"
//   "theme `{id}` version {installed} is installed, newer than this package's version {version}; delete it first
//    to install an older version",
//   "failed to stage install: {reason}", "failed to save theme package: {reason}"
Result<ThemeMetadata> install_package_bytes(const AppPaths& paths, std::string_view content, SummaryCache& cache,
                                            std::span<const std::string> expected_ids = {});

// Removes every usable package of `theme_id` in `user_dir` except `kept` and those of a
// version newer than `version`. Failures are logged, never returned.
void supersede(const std::filesystem::path& user_dir, std::string_view theme_id, std::uint32_t version,
               const std::filesystem::path& kept, SummaryCache& cache);

}  // namespace tintorel::app
