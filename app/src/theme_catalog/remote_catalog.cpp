/*
 * Builds the catalog's rows in one blocking job: the index first, then the applied theme and the
 * local library, then the merge of them.
 */
#include "theme_catalog/remote_catalog.hpp"

#include "theme_catalog/catalog_merge.hpp"
#include "library/local_themes.hpp"

namespace tintorel::app {

Task<Result<std::vector<ThemeMetadata>>> fetch_remote_catalog(Runtime& runtime, CatalogLibrary library,
                                                              CatalogMemoryCache& memory, CatalogIndexRequest request) {
  // Capturing by reference works because the coroutine's frame keeps the parameters until the
  // awaited job ends; `memory` itself belongs to the caller.
  auto merged = [&library, &memory, &request]() -> Result<std::vector<ThemeMetadata>> {
    auto index = catalog_index(library.paths, memory, request);
    if (!index) return std::unexpected(std::move(index.error()));
    const auto applied = library.settings.load().applied_theme_id;
    const auto local = list_local_themes(library.paths, library.builtin_dir, applied, library.summaries);
    return merge_catalog((*index)->entries, local, applied);
  };
  co_return co_await runtime.run_blocking(std::move(merged));
}

}  // namespace tintorel::app
