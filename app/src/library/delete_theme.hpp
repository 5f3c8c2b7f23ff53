#pragma once

#include "result.hpp"
#include "state/app_paths.hpp"
#include "state/settings_store.hpp"
#include "library/summary_cache.hpp"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tintorel::app {

// Removes every package file of an installed theme from the user themes folder and,
// when it was the applied theme, clears that setting. Refusals:
//   "theme id `{id}` not found"
//   "only installed themes can be deleted (built-in themes are protected)"
//   "refusing to delete theme outside user themes directory"
//   "failed to read user themes dir {path}"
//   "failed to delete theme package {path}: {reason}"
//   "theme package missing or not a file for id `{id}`"
Result<void> delete_installed_theme(const AppPaths& paths, SettingsStore& settings,
                                                        const std::optional<std::filesystem::path>& builtin_dir,
                                                        std::string_view theme_id, SummaryCache& cache);

}  // namespace tintorel::app
