/*
 * Turns a theme id into its rendered form by finding the row that wins for that id, loading the
 * package at the row's location and rendering it; a failed step returns its error at once.
 */
#include "library/library_theme_payload.hpp"

#include "package/theme_package.hpp"
#include "library/builtin_themes_dir.hpp"
#include "library/local_themes.hpp"

namespace tintorel::app {

Result<inject::RenderedTheme> render_library_theme(const AppPaths& paths, SummaryCache& summaries,
                                                   const std::string& theme_id) {
  const auto row = find_local_theme(paths, builtin_themes_dir(), theme_id, summaries);
  if (!row) return std::unexpected("theme `" + theme_id + "` is not in the library");
  // The row carries only a summary, so the package itself is loaded here.
  const auto package = package::load_theme_package(row->location);
  if (!package) return std::unexpected(package.error());
  return inject::render_theme(*package);
}

}  // namespace tintorel::app
