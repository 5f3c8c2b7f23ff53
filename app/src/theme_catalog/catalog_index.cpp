/*
 * Serves the theme index from the nearest source that is still fresh: memory, then the disk file,
 * then the server. A disk hit is copied into memory, and a fetched index goes first to memory and
 * then to disk. A single fetch time travels with the index through both caches, so they age
 * together. Trouble with the cache file is only logged, while a failure to fetch or check the
 * index goes back to the caller.
 */
#include "theme_catalog/catalog_index.hpp"

#include "http/http_get.hpp"
#include "log/log.hpp"
#include "logging/log_targets.hpp"
#include "platform/atomic_write.hpp"
#include "platform/whole_file.hpp"
#include "result.hpp"
#include "text/utf8.hpp"
#include "theme_catalog/catalog_addresses.hpp"

#include <fmt/format.h>

namespace tintorel::app {
namespace {

using CatalogPtr = std::shared_ptr<const catalog::RemoteCatalogCache>;

constexpr auto fetch_timeout = std::chrono::seconds(30);
// Bounds how much of a server's answer ends up in an error message.
constexpr std::size_t quoted_characters = 200;

// A time before 1970 becomes 0, because casting a negative count to unsigned would give a huge
// number.
std::uint64_t seconds_since_epoch(std::chrono::system_clock::time_point now) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

std::string count_of(const CatalogPtr& catalog) { return std::to_string(catalog->entries.size()); }

// Memory is emptied first, so it is cleared even when the disk path can't be worked out or the
// file can't be removed.
void clear_caches(const AppPaths& paths, CatalogMemoryCache& memory) {
  memory.clear();
  const auto path = catalog_cache_path(paths);
  if (!path) {
    log::warn(log_targets::theme_catalog, "remote catalog cache path: {}", path.error());
    return;
  }
  std::error_code error;
  // symlink_status doesn't follow links, so a symbolic link or a directory at this path is left
  // alone. A missing file also ends here, without a log line.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(*path, error))) return;
  std::filesystem::remove(*path, error);
  if (error) {
    log::write(log::Level::warn, log_targets::theme_catalog, "failed to clear remote catalog disk cache",
               {{"path", path->string()}, {"error", error.message()}});
  } else {
    log::write(log::Level::info, log_targets::theme_catalog, "remote catalog disk cache cleared", {{"path", path->string()}});
  }
}

// A fresh index from the disk cache, copied into memory; nullptr when the file is
// missing, unreadable, corrupt or stale.
CatalogPtr from_disk(const AppPaths& paths, CatalogMemoryCache& memory, std::chrono::system_clock::time_point now) {
  const auto path = catalog_cache_path(paths);
  if (!path) return nullptr;
  const auto text = platform::read_whole_file(*path);
  if (!text) return nullptr;
  auto cache = catalog::read_catalog_cache(*text);
  if (!cache) {
    log::write(log::Level::warn, log_targets::theme_catalog, "remote catalog disk cache unreadable; ignoring",
               {{"path", path->string()}, {"error", cache.error()}});
    return nullptr;
  }
  // Taken before the cache is moved from below; both later log lines use it.
  const std::string fetched_at = std::to_string(cache->fetched_at);
  if (!catalog_is_fresh(cache->fetched_at, now)) {
    log::write(log::Level::debug, log_targets::theme_catalog, "remote catalog disk cache stale", {{"fetched_at", fetched_at}});
    return nullptr;
  }
  auto catalog = std::make_shared<const catalog::RemoteCatalogCache>(std::move(*cache));
  log::write(log::Level::debug, log_targets::theme_catalog, "remote catalog disk cache hit", {{"count", count_of(catalog)}, {"fetched_at", fetched_at}});
  // The entry keeps the fetch time read from the file, so passing through the disk does not
  // lengthen its life.
  memory.put(catalog);
  return catalog;
}

// The checks run from the outside in: transport, status, size, complete body, JSON, entry count,
// addresses. Each one relies on those before it, so a body that was cut short is reported as such
// and not as bad JSON. Nothing is cached here; the caller stores only what passed every check.
Result<std::vector<catalog::RemoteThemeIndexEntry>> fetch(const std::string& url) {
  log::write(log::Level::info, log_targets::theme_catalog, "fetching remote theme catalog", {{"url", url}});
  const http::Request request{.url = url, .timeout = fetch_timeout, .body_limit = max_catalog_index_bytes};
  const auto response = http::get(request);
  if (!response) return std::unexpected("failed to fetch theme catalog: " + response.error());
  if (!response->success()) {
    return std::unexpected(fmt::format("theme catalog HTTP {}: {} body={}", response->status_text(), url,
                                       text::lossy_utf8_prefix(response->body, quoted_characters)));
  }
  // Tested before body_error, so an answer with both set is reported as too large.
  if (response->over_limit) {
    return std::unexpected(fmt::format("theme catalog is too large ({} bytes, max {})", *response->over_limit,
                                       max_catalog_index_bytes));
  }
  if (response->body_error) return std::unexpected("failed to read theme catalog body: " + *response->body_error);
  auto entries = catalog::read_remote_index(response->body);
  if (!entries) {
    return std::unexpected(fmt::format("invalid theme catalog JSON: {}; body starts with: {}", entries.error(),
                                       text::lossy_utf8_prefix(response->body, quoted_characters)));
  }
  // Exactly max_catalog_entries is still accepted; one more rejects the whole index instead of
  // cutting it down.
  if (entries->size() > max_catalog_entries) {
    return std::unexpected(
        fmt::format("theme catalog has too many entries ({}, max {})", entries->size(), max_catalog_entries));
  }
  // The configured URL decides here: an index requested from a loopback host may name local
  // addresses, any other may not.
  if (auto allowed = check_catalog_addresses(url, *entries); !allowed) return std::unexpected(std::move(allowed.error()));
  return entries;
}

// Returns nothing on purpose: the index is already in memory and goes to the caller whether or not
// the write works.
void store_on_disk(const AppPaths& paths, const CatalogPtr& catalog) {
  const auto path = catalog_cache_path(paths);
  Result<void> written = path ? platform::write_atomically(*path, catalog::write_catalog_cache(*catalog))
                              : Result<void>(std::unexpected(path.error()));
  // Only a failed write gets the path added; when the path itself is the error, there is none to
  // name.
  if (path && !written) written = std::unexpected(fmt::format("write cache {}: {}", path->string(), written.error()));
  if (!written) {
    log::warn(log_targets::theme_catalog, "remote catalog disk cache write failed: {}", written.error());
    return;
  }
  log::write(log::Level::debug, log_targets::theme_catalog, "remote catalog disk cache stored",
             {{"path", path->string()}, {"count", count_of(catalog)}, {"fetched_at", std::to_string(catalog->fetched_at)}});
}

}  // namespace

bool catalog_is_fresh(std::uint64_t fetched_at, std::chrono::system_clock::time_point now) {
  if (now.time_since_epoch().count() < 0) return true;
  const std::uint64_t current = seconds_since_epoch(now);
  // Unsigned subtraction would wrap for a fetch time ahead of the clock, hence the 0. With a
  // lifetime of 120, an index fetched at 1000 has age 119 at 1119 and is fresh; at 1120 its age is
  // 120 and it is stale.
  const std::uint64_t age = current > fetched_at ? current - fetched_at : 0;
  return age < static_cast<std::uint64_t>(catalog_cache_lifetime.count());
}

Result<CatalogPtr> catalog_index(const AppPaths& paths, CatalogMemoryCache& memory, const CatalogIndexRequest& request) {
  // A forced request empties both caches before the fetch, so if that fetch fails there is no
  // earlier index to fall back on. Without force, a failed fetch leaves the caches as they were. A
  // stale memory entry does not end the search, since the disk file is still tried.
  if (request.force) {
    clear_caches(paths, memory);
  } else if (auto cached = memory.get(); cached && catalog_is_fresh(cached->fetched_at, request.now)) {
    log::write(log::Level::debug, log_targets::theme_catalog, "remote catalog memory cache hit",
               {{"count", count_of(cached)}, {"fetched_at", std::to_string(cached->fetched_at)}});
    return cached;
  } else if (auto on_disk = from_disk(paths, memory, request.now)) {
    return on_disk;
  }

  auto entries = fetch(request.url);
  if (!entries) return std::unexpected(std::move(entries.error()));
  // Stamped with the time the caller passed in, not the time the answer arrived, so the seconds
  // spent fetching count towards the age. The object is const because the memory cache and callers
  // share it.
  auto catalog = std::make_shared<const catalog::RemoteCatalogCache>(
      catalog::RemoteCatalogCache{.fetched_at = seconds_since_epoch(request.now), .entries = std::move(*entries)});
  memory.put(catalog);
  log::write(log::Level::debug, log_targets::theme_catalog, "remote catalog memory cache stored",
             {{"count", count_of(catalog)}, {"fetched_at", std::to_string(catalog->fetched_at)}});
  store_on_disk(paths, catalog);
  return catalog;
}

}  // namespace tintorel::app
