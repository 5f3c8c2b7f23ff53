#include "theme_catalog/catalog_memory_cache.hpp"

namespace tintorel::app {

std::shared_ptr<const catalog::RemoteCatalogCache> CatalogMemoryCache::get() const {
  std::lock_guard lock(mutex_);
  return catalog_;
}

void CatalogMemoryCache::put(std::shared_ptr<const catalog::RemoteCatalogCache> catalog) {
  std::lock_guard lock(mutex_);
  catalog_ = std::move(catalog);
}

void CatalogMemoryCache::clear() { put(nullptr); }

CatalogMemoryCache& process_catalog_memory_cache() {
  static CatalogMemoryCache cache;
  return cache;
}

}  // namespace tintorel::app
