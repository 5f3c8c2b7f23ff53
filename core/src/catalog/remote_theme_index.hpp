#pragma once

#include "result.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintorel::catalog {

// One theme of the catalog server's index. Keys are snake case; unknown keys are
// ignored; absent and null optional values read alike.
struct RemoteThemeIndexEntry {
  std::string theme_id;
  std::string display_name;
  std::optional<boost::json::value> version = {};  // any JSON value: see remote_version
  std::optional<std::string> hero = {};       // preview picture URL or data URL
  std::string theme_url;                      // the package file to download
  std::optional<std::int64_t> created_at = {};  // carried, not interpreted
  std::optional<std::int64_t> updated_at = {};
  std::optional<std::vector<std::string>> colors = {};  // accent, surface, ink for the card

  bool operator==(const RemoteThemeIndexEntry&) const = default;
};

// The catalog index: a JSON array of entries, white space allowed around it. Errors
// are the reader's: "missing field `theme_url`", "invalid type: map, expected a
// sequence", "expected value at line 1 column 1".
Result<std::vector<RemoteThemeIndexEntry>> read_remote_index(std::string_view body);

// The catalog's version as a number to compare with a package's version:
//   7 -> 7     4294967297 -> 1 (the low 32 bits)     -1, 3.0, 1e2 -> 0
//   "1.4.0" -> 1     "v3" -> 3     "beta", true, null, absent -> 0
std::uint32_t remote_version(const std::optional<boost::json::value>& version);

// The colours a card shows for the entry: its three `colors` when there are exactly three
// and each is a colour the page may put into a style; none otherwise.
std::vector<std::string> card_colors(const RemoteThemeIndexEntry& entry);

// The entry with all eight keys in their order, absent values as null.
boost::json::object to_json(const RemoteThemeIndexEntry& entry);

// The disk cache of the index: when it was fetched (seconds since 1970 UTC) and what.
struct RemoteCatalogCache {
  std::uint64_t fetched_at = 0;
  std::vector<RemoteThemeIndexEntry> entries = {};
};

// {"fetchedAt": ..., "entries": [...]}, read strictly like the index.
Result<RemoteCatalogCache> read_catalog_cache(std::string_view text);

// The cache file's text: two-space indented, entries with all eight keys.
std::string write_catalog_cache(const RemoteCatalogCache& cache);

}  // namespace tintorel::catalog
