#pragma once

#include "result.hpp"
#include "runtime/runtime.hpp"
#include "runtime/task.hpp"
#include "state/app_paths.hpp"
#include "state/settings_store.hpp"
#include "theme_catalog/catalog_index.hpp"
#include "library/summary_cache.hpp"
#include "library/theme_metadata.hpp"

#include <filesystem>
#include <optional>
#include <vector>

namespace tintorel::app {

// What the catalog reads of this machine: the folders, the settings, the library.
struct CatalogLibrary {
  const AppPaths& paths;
  SettingsStore& settings;
  std::optional<std::filesystem::path> builtin_dir;
  SummaryCache& summaries;
};

// The catalog's rows: the index (catalog_index) merged with the local library
// (merge_catalog). A remote preview picture stays a URL: a card resolves its own
// picture through the preview cache when it is shown, so a long catalog costs no
// downloads up front. The errors are catalog_index's.
Task<Result<std::vector<ThemeMetadata>>> fetch_remote_catalog(Runtime& runtime, CatalogLibrary library,
                                                              CatalogMemoryCache& memory, CatalogIndexRequest request);

}  // namespace tintorel::app
