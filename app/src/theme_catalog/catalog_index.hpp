#pragma once

#include "catalog/remote_theme_index.hpp"
#include "result.hpp"
#include "state/app_paths.hpp"
#include "theme_catalog/catalog_memory_cache.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tintorel::app {

// What one index may hold: a server cannot make the program keep more.
inline constexpr std::uint64_t max_catalog_index_bytes = 4 * 1024 * 1024;
inline constexpr std::size_t max_catalog_entries = 2000;

// Both caches of the index serve for this long after the fetch.
inline constexpr std::chrono::seconds catalog_cache_lifetime{120};

// Whether an index fetched at `fetched_at` (seconds since 1970) is still fresh at
// `now`: age in whole seconds below the lifetime; a fetch time in the future is age
// 0, and a clock set before 1970 finds everything fresh.
bool catalog_is_fresh(std::uint64_t fetched_at, std::chrono::system_clock::time_point now);

struct CatalogIndexRequest {
  std::string url;
  bool force = false;  // empty both caches and fetch
  std::chrono::system_clock::time_point now;
};

// The catalog index from the memory cache, else from cache/remote-theme-index.json,
// else from the server, whose answer then replaces both caches. Cache trouble is
// logged, never returned; a failed fetch is returned even when a stale cache exists.
// Blocking. Errors:
//   "failed to fetch theme catalog: {reason}"
//   "theme catalog HTTP 404 Not Found: {url} body={first 200 characters}"
//   "failed to read theme catalog body: {reason}"
//   "theme catalog is too large ({bytes} bytes, max 4194304)"
//   "invalid theme catalog JSON: {reason}; body starts with: {first 200 characters}"
//   "theme catalog has too many entries ({count}, max 2000)"
//   "theme catalog entry `{theme_id}` points at a local address: {url}"
Result<std::shared_ptr<const catalog::RemoteCatalogCache>> catalog_index(const AppPaths& paths,
                                                                         CatalogMemoryCache& memory,
                                                                         const CatalogIndexRequest& request);

}  // namespace tintorel::app
