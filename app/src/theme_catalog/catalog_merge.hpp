#pragma once

#include "catalog/remote_theme_index.hpp"
#include "library/theme_metadata.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tintorel::app {

// One row per catalog entry, sorted by lower-cased name (stable). An entry whose id is
// in the local library takes that row (its file, version, colours, picture, source)
// with the catalog's name when it has one, its URL and version, and whether the catalog
// version is higher; other entries are remote rows, applied when their id is
// `applied_theme_id`. The picture is the local one, else the catalog's `hero`.
std::vector<ThemeMetadata> merge_catalog(const std::vector<catalog::RemoteThemeIndexEntry>& entries,
                                         const std::vector<ThemeMetadata>& local_rows,
                                         const std::optional<std::string>& applied_theme_id);

}  // namespace tintorel::app
