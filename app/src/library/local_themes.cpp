/*
 * Builds the list of local themes from two folders and settles which package stands for an id
 * found more than once. Both public lookups go through unique_rows, so a single find picks the
 * same package as the full listing. Rows flow from the folder scan through UniqueRows; the listing
 * then marks the applied theme and sorts. The summary cache is passed down to each scan.
 */
#include "library/local_themes.hpp"

#include "image_cache/picture_address.hpp"
#include "log/log.hpp"
#include "logging/log_targets.hpp"
#include "text/lowercase.hpp"
#include "library/install_staging.hpp"
#include "library/package_folder.hpp"

#include <algorithm>
#include <unordered_map>

namespace tintorel::app {
namespace {

// Rows by id: a later row replaces a kept one when its version is higher, or equal
// and installed over built-in.
class UniqueRows {
 public:
  // Keeps one row per id in first-seen order. With a built-in version 2 held, an installed version
  // 2 replaces it; with a built-in version 3 held, an installed version 2 is dropped. Of two
  // installed files with equal versions, the first one scanned stays.
  void offer(ThemeMetadata row) {
    // The index is the position the row will take if it is new; nothing is inserted when the id is
    // already known.
    const auto [kept, inserted] = index_.try_emplace(row.id, rows_.size());
    if (inserted) {
      rows_.push_back(std::move(row));
      return;
    }
    ThemeMetadata& current = rows_[kept->second];
    const bool newer = row.version > current.version;
    const bool installed_over_builtin = row.version == current.version && row.source == ThemeSource::installed &&
                                        current.source == ThemeSource::builtin;
    // Overwriting in place keeps the positions stored in index_ valid.
    if (newer || installed_over_builtin) current = std::move(row);
  }

  // Empties rows_ but leaves index_ filled, so the object must not be offered rows afterwards.
  std::vector<ThemeMetadata> take() { return std::move(rows_); }

 private:
  std::vector<ThemeMetadata> rows_;
  std::unordered_map<std::string, std::size_t> index_;
};

// The rows of the built-in folder (when there is one), then of the user themes folder,
// one per id; with `only_id`, the row of that id alone.
std::vector<ThemeMetadata> unique_rows(const AppPaths& paths, const std::optional<std::filesystem::path>& builtin_dir,
                                       std::optional<std::string_view> only_id, SummaryCache& cache) {
  UniqueRows unique;
  const auto scan = [&](const std::filesystem::path& folder, ThemeSource source) {
    const auto packages = read_package_folder(folder, cache);
    // A folder that cannot be listed adds no rows, and the other folder is still scanned.
    if (!packages) return;
    for (const FolderPackage& package : *packages) {
      // The id filter comes after the folder has been read, so a single lookup also goes through
      // the cache for the other packages; it only skips building their rows.
      if (!only_id || package.summary.id == *only_id) unique.offer(local_row(package.path, package.summary, source));
    }
  };
  if (builtin_dir) scan(*builtin_dir, ThemeSource::builtin);
  if (const auto user_dir = user_themes_dir(paths); user_dir) {
    scan(*user_dir, ThemeSource::installed);
  } else {
    log::warn(log_targets::theme_catalog, "user themes dir unavailable: {}", user_dir.error());
  }
  return unique.take();
}

void sort_rows(std::vector<ThemeMetadata>& rows) {
  std::vector<std::pair<std::string, ThemeMetadata>> keyed;
  keyed.reserve(rows.size());
  // The lower-case key is computed once per row instead of in each comparison. std::move is only a
  // cast here, so the name is still intact when the key is made.
  for (ThemeMetadata& row : rows) keyed.emplace_back(text::to_lowercase(row.name), std::move(row));
  std::ranges::stable_sort(keyed, [](const auto& a, const auto& b) {
    const bool a_installed = a.second.source == ThemeSource::installed;
    const bool b_installed = b.second.source == ThemeSource::installed;
    // When the sources differ, a goes first exactly when b is the installed one, which puts
    // built-in rows on top.
    if (a_installed != b_installed) return b_installed;
    return a.first < b.first;
  });
  rows.clear();
  for (auto& [key, row] : keyed) rows.push_back(std::move(row));
}

// The summary's picture, or the address the window loads a large one from.
std::shared_ptr<const package::PreviewImage> preview_of(const package::PackageSummary& summary) {
  // The address is made from the id alone; otherwise the row shares the summary's pointer, which
  // may be null.
  if (summary.large_preview) return std::make_shared<const package::PreviewImage>(theme_picture_address(summary.id));
  return summary.preview_img;
}

}  // namespace

ThemeMetadata local_row(const std::filesystem::path& path, const package::PackageSummary& summary, ThemeSource source) {
  return ThemeMetadata{
      .id = summary.id,
      .name = summary.name,
      .location = path.string(),
      .preview_img = preview_of(summary),
      .preview_colors = {summary.preview_colors.begin(), summary.preview_colors.end()},
      .is_applied = false,
      .source = source,
      .version = summary.version,
      .remote_version = std::nullopt,
      .update_available = false,
      .theme_url = std::nullopt,
      .appearance = summary.appearance,
  };
}

std::vector<ThemeMetadata> list_local_themes(const AppPaths& paths,
                                             const std::optional<std::filesystem::path>& builtin_dir,
                                             const std::optional<std::string>& applied_theme_id, SummaryCache& cache) {
  // An unavailable folder is passed over silently here because unique_rows logs it.
  if (const auto user_dir = user_themes_dir(paths)) remove_stale_staging_files(*user_dir);
  std::vector<ThemeMetadata> rows = unique_rows(paths, builtin_dir, std::nullopt, cache);
  // With no applied id the comparison is false for every row, so none is marked.
  for (ThemeMetadata& row : rows) row.is_applied = row.id == applied_theme_id;
  sort_rows(rows);
  return rows;
}

std::optional<ThemeMetadata> find_local_theme(const AppPaths& paths,
                                              const std::optional<std::filesystem::path>& builtin_dir,
                                              std::string_view theme_id, SummaryCache& cache) {
  std::vector<ThemeMetadata> rows = unique_rows(paths, builtin_dir, theme_id, cache);
  if (rows.empty()) return std::nullopt;
  // The filter leaves a single id, so there is at most one row.
  return std::move(rows.front());
}

}  // namespace tintorel::app
