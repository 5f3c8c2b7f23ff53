#pragma once

#include "state/app_paths.hpp"
#include "library/summary_cache.hpp"
#include "library/theme_metadata.hpp"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace tintorel::app {

// The themes on this machine: every usable package in the built-in folder (when
// there is one) and in the user themes folder, one row per id, built-in rows first,
// each group by lower-cased name. The row whose id is `applied_theme_id` is marked.
// Never fails: unreadable folders and files are left out.
std::vector<ThemeMetadata> list_local_themes(const AppPaths& paths,
                                             const std::optional<std::filesystem::path>& builtin_dir,
                                             const std::optional<std::string>& applied_theme_id, SummaryCache& cache);

// The row the listing shows for `theme_id` (not marked applied), or nullopt when the
// library has no such theme; found without building or sorting the other rows.
std::optional<ThemeMetadata> find_local_theme(const AppPaths& paths,
                                              const std::optional<std::filesystem::path>& builtin_dir,
                                              std::string_view theme_id, SummaryCache& cache);

// The row of one package file.
ThemeMetadata local_row(const std::filesystem::path& path, const package::PackageSummary& summary, ThemeSource source);

}  // namespace tintorel::app
