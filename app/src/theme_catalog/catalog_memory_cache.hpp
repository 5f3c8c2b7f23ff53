#pragma once

#include "catalog/remote_theme_index.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tintorel::app {

// The last catalog index this process fetched (or read from the disk cache), with
// when it was fetched. Safe to use from several threads; the lock is held only to
// read or replace the slot.
class CatalogMemoryCache {
 public:
  std::shared_ptr<const catalog::RemoteCatalogCache> get() const;
  void put(std::shared_ptr<const catalog::RemoteCatalogCache> catalog);
  // The ids of the entries whose package is at `theme_url` (white space around either
  // ignored); empty when no entry of the held index is.
  std::vector<std::string> ids_serving(std::string_view theme_url) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const catalog::RemoteCatalogCache> catalog_;
};

}  // namespace tintorel::app
