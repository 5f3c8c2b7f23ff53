/*
 * Deletes an installed theme by its id. The theme's row is looked up first and refused when it is
 * not an installed one or lies outside the user folder; then the package files with that id are
 * removed, followed by the extracted files and the applied-theme setting. Settings come last, so a
 * refusal or a failed removal leaves the applied theme as it was.
 */
#include "library/delete_theme.hpp"

#include "result.hpp"
#include "library/local_themes.hpp"
#include "library/package_folder.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace tintorel::app {
namespace {

// canonical fails for a path that does not exist; the absolute form still gives the comparison in
// lies_inside something to work on.
std::filesystem::path canonical_or_absolute(const std::filesystem::path& path) {
  std::error_code error;
  auto canonical = std::filesystem::canonical(path, error);
  if (!error) return canonical;
  return std::filesystem::absolute(path, error);
}

// Whether `path` names something inside `folder`, after resolving links and "..".
bool lies_inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const auto inner = canonical_or_absolute(path);
  const auto outer = canonical_or_absolute(folder);
  // Compares whole path components, not characters. With the folder /u/themes,
  // /u/themes/a.tintorel matches to the folder's end and has a name left, so it is inside;
  // /u/themes-old differs at the last name, and the folder itself has nothing left over.
  const auto [outer_end, inner_at] = std::ranges::mismatch(outer, inner);
  return outer_end == outer.end() && inner_at != inner.end();
}

// The number of files removed.
Result<int> remove_packages_of(const std::filesystem::path& user_dir, std::string_view theme_id,
                                                   SummaryCache& cache) {
  const auto packages = read_package_folder(user_dir, cache);
  if (!packages) return std::unexpected(fmt::format("failed to read user themes dir {}", user_dir.string()));
  int removed = 0;
  // Goes through all packages without stopping at the first match, since one id can have several
  // files. An error ends the loop, and files removed before it stay removed.
  for (const FolderPackage& package : *packages) {
    if (package.summary.id != theme_id || !lies_inside(package.path, user_dir)) continue;
    const auto path = canonical_or_absolute(package.path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) continue;
    std::filesystem::remove(path, error);
    if (error) return std::unexpected(fmt::format("failed to delete theme package {}: {}", path.string(), error.message()));
    ++removed;
  }
  return removed;
}

}  // namespace

Result<void> delete_installed_theme(const AppPaths& paths, SettingsStore& settings,
                                                        const std::optional<std::filesystem::path>& builtin_dir,
                                                        std::string_view theme_id, SummaryCache& cache) {
  const auto row = find_local_theme(paths, builtin_dir, theme_id, cache);
  if (!row) return std::unexpected(fmt::format("theme id `{}` not found", theme_id));
  if (row->source != ThemeSource::installed) {
    return std::unexpected("only installed themes can be deleted (built-in themes are protected)");
  }
  const auto user_dir = user_themes_dir(paths);
  if (!user_dir) return std::unexpected(user_dir.error());
  // A row without a location passes, because remove_packages_of tests each file's path again
  // before removing it.
  if (!row->location.empty() && !lies_inside(row->location, *user_dir)) {
    return std::unexpected("refusing to delete theme outside user themes directory");
  }

  const auto removed = remove_packages_of(*user_dir, theme_id, cache);
  if (!removed) return std::unexpected(removed.error());
  if (*removed == 0) return std::unexpected(fmt::format("theme package missing or not a file for id `{}`", theme_id));

  std::error_code ignored;
  // The whole folder goes, not just this theme's share, and a failure here does not fail the
  // deletion.
  std::filesystem::remove_all(*user_dir / ".extracted", ignored);

  // The package files are already gone at this point, so an error from the update means the theme
  // was deleted but the setting was not cleared.
  if (settings.load().applied_theme_id == theme_id) {
    const auto cleared = settings.update([](AppSettings& changed) { changed.applied_theme_id.reset(); });
    if (!cleared) return std::unexpected(cleared.error());
  }
  return {};
}

}  // namespace tintorel::app
