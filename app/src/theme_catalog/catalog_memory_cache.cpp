/*
 * Holds one shared, read-only index in a slot guarded by a mutex. Replacing or clearing the slot
 * does not disturb callers that still hold the earlier index.
 */
#include "theme_catalog/catalog_memory_cache.hpp"

#include "text/trim.hpp"

namespace tintorel::app {

std::shared_ptr<const catalog::RemoteCatalogCache> CatalogMemoryCache::get() const {
  std::lock_guard lock(mutex_);
  return catalog_;
}

void CatalogMemoryCache::put(std::shared_ptr<const catalog::RemoteCatalogCache> catalog) {
  std::lock_guard lock(mutex_);
  catalog_ = std::move(catalog);
}

std::vector<std::string> CatalogMemoryCache::ids_serving(std::string_view theme_url) const {
  std::vector<std::string> ids;
  // get() takes the lock itself and std::mutex is not recursive, so don't lock here; the pointer
  // keeps the index alive during the loop.
  const auto catalog = get();
  if (!catalog) return ids;
  for (const catalog::RemoteThemeIndexEntry& entry : catalog->entries) {
    if (text::trim_whitespace(entry.theme_url) == text::trim_whitespace(theme_url)) ids.push_back(entry.theme_id);
  }
  return ids;
}

void CatalogMemoryCache::clear() { put(nullptr); }

}  // namespace tintorel::app
