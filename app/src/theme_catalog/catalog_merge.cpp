/*
 * Joins the catalog's entries with the local library into one sorted list of rows. Local rows are
 * looked up by id; a hit is overlaid with catalog data, and a miss becomes a purely remote row.
 * Local themes that the catalog does not list are left out.
 */
#include "theme_catalog/catalog_merge.hpp"

#include "text/lowercase.hpp"

#include <algorithm>
#include <unordered_map>

namespace tintorel::app {
namespace {

// An empty hero string counts as no picture.
std::shared_ptr<const package::PreviewImage> hero_of(const catalog::RemoteThemeIndexEntry& entry) {
  if (!entry.hero || entry.hero->empty()) return nullptr;
  return std::make_shared<const package::PreviewImage>(*entry.hero);
}

ThemeMetadata local_match(const catalog::RemoteThemeIndexEntry& entry, const ThemeMetadata& local) {
  const std::uint32_t remote = catalog::remote_version(entry.version);
  // Starts from a copy, so whatever is not overwritten below, such as the id, location and applied
  // flag, stays as the library has it.
  ThemeMetadata row = local;
  if (!entry.display_name.empty()) row.name = entry.display_name;
  if (!row.preview_img) row.preview_img = hero_of(entry);
  if (row.preview_colors.empty()) row.preview_colors = catalog::card_colors(entry);
  row.theme_url = entry.theme_url;
  row.remote_version = remote;
  // A local theme without a version counts as 0: none against remote 1 offers an update, 3 against
  // 3 does not.
  row.update_available = local.version.value_or(0) < remote;
  return row;
}

ThemeMetadata remote_row(const catalog::RemoteThemeIndexEntry& entry, const std::optional<std::string>& applied) {
  return ThemeMetadata{
      .id = entry.theme_id,
      .name = entry.display_name,
      .location = "",
      .preview_img = hero_of(entry),
      .preview_colors = catalog::card_colors(entry),
      .is_applied = applied == entry.theme_id,
      .source = ThemeSource::remote,
      .version = std::nullopt,
      .remote_version = catalog::remote_version(entry.version),
      .update_available = false,
      .theme_url = entry.theme_url,
      .appearance = std::nullopt,
  };
}

void sort_by_name(std::vector<ThemeMetadata>& rows) {
  std::vector<std::pair<std::string, ThemeMetadata>> keyed;
  keyed.reserve(rows.size());
  // The key is built before the row is moved, since std::move alone moves nothing until the pair
  // is constructed.
  for (ThemeMetadata& row : rows) keyed.emplace_back(text::to_lowercase(row.name), std::move(row));
  std::ranges::stable_sort(keyed, {}, &std::pair<std::string, ThemeMetadata>::first);
  rows.clear();
  for (auto& [key, row] : keyed) rows.push_back(std::move(row));
}

}  // namespace

std::vector<ThemeMetadata> merge_catalog(const std::vector<catalog::RemoteThemeIndexEntry>& entries,
                                         const std::vector<ThemeMetadata>& local_rows,
                                         const std::optional<std::string>& applied_theme_id) {
  // Keys and pointers borrow from local_rows, which must stay unchanged while the map is in use.
  // If an id occurs twice there, emplace keeps the first row.
  std::unordered_map<std::string_view, const ThemeMetadata*> local_by_id;
  for (const ThemeMetadata& row : local_rows) local_by_id.emplace(row.id, &row);
  std::vector<ThemeMetadata> rows;
  rows.reserve(entries.size());
  for (const catalog::RemoteThemeIndexEntry& entry : entries) {
    const auto local = local_by_id.find(entry.theme_id);
    rows.push_back(local != local_by_id.end() ? local_match(entry, *local->second) : remote_row(entry, applied_theme_id));
  }
  sort_by_name(rows);
  return rows;
}

}  // namespace tintorel::app
