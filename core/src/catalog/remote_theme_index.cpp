/*
 * Reads the catalog server's theme index and keeps a copy of it in a disk cache. The index body
 * and the cache file go through the same steps: a parse that notes repeated keys, then a schema
 * that turns objects into entries, with the cache adding a fetch time around the list. Entries
 * hold what the server sent; remote_version and card_colors interpret it later and fall back to 0
 * or no colours rather than failing.
 */
#include "catalog/remote_theme_index.hpp"

#include "json/pretty.hpp"
#include "json/record.hpp"
#include "json/strict_parse.hpp"
#include "package/css_color.hpp"
#include "package/theme_version.hpp"
#include "result.hpp"

#include <algorithm>

namespace tintorel::catalog {
namespace {

// Used for the index and for the cached entries alike, so a field added here must also be written
// by to_json or it will be lost on the way through the cache.
constexpr json::Field<RemoteThemeIndexEntry> entry_fields[] = {
    json::required<&RemoteThemeIndexEntry::theme_id>("theme_id"),
    json::required<&RemoteThemeIndexEntry::display_name>("display_name"),
    json::optional<&RemoteThemeIndexEntry::version>("version"),
    json::optional<&RemoteThemeIndexEntry::hero>("hero"),
    json::required<&RemoteThemeIndexEntry::theme_url>("theme_url"),
    json::optional<&RemoteThemeIndexEntry::created_at>("created_at"),
    json::optional<&RemoteThemeIndexEntry::updated_at>("updated_at"),
    json::optional<&RemoteThemeIndexEntry::colors, json::sequence<json::take<std::string>>>("colors"),
};
constexpr json::Schema<RemoteThemeIndexEntry> entry_schema{"struct RemoteThemeIndexEntry", entry_fields};

constexpr json::Field<RemoteCatalogCache> cache_fields[] = {
    json::required<&RemoteCatalogCache::fetched_at>("fetchedAt"),
    json::required<&RemoteCatalogCache::entries, json::sequence<json::record<entry_schema>>>("entries"),
};
constexpr json::Schema<RemoteCatalogCache> cache_schema{"struct RemoteCatalogCache", cache_fields};

template <class T>
boost::json::value or_null(const std::optional<T>& value) {
  return value ? boost::json::value(*value) : boost::json::value(nullptr);
}

// Index files repeat keys the program does not read; only the entry's own keys must
// appear once.
Result<boost::json::value> parse_noting_repeats(std::string_view text, std::optional<json::RepeatedKeys>& repeated) {
  auto parsed = json::parse_strict_noting_duplicates(text);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  repeated.emplace(std::move(parsed->duplicates));
  return std::move(parsed->document);
}

}  // namespace

Result<std::vector<RemoteThemeIndexEntry>> read_remote_index(std::string_view body) {
  std::optional<json::RepeatedKeys> repeated;
  auto document = parse_noting_repeats(body, repeated);
  if (!document) return std::unexpected(std::move(document.error()));
  return json::sequence<json::record<entry_schema>>(*document, json::Place(*repeated));
}

std::uint32_t remote_version(const std::optional<boost::json::value>& version) {
  if (!version) return 0;
  // The sign is tested before the cast, since -1 would otherwise wrap to 4294967295 and look newer
  // than any package.
  if (const auto* i = version->if_int64()) return *i < 0 ? 0 : static_cast<std::uint32_t>(*i);
  // Boost.JSON parses an integer as unsigned only when it is too large for int64, so no sign test
  // is needed; the low 32 bits are kept here too.
  if (const auto* u = version->if_uint64()) return static_cast<std::uint32_t>(*u);
  if (version->is_string()) return package::read_theme_version(*version).value_or(0);
  return 0;
}

std::vector<std::string> card_colors(const RemoteThemeIndexEntry& entry) {
  // All or nothing: two colours, four colours, or three with one that is not a CSS colour give an
  // empty list, so a card does not get a partial set.
  if (!entry.colors || entry.colors->size() != 3) return {};
  if (!std::ranges::all_of(*entry.colors, package::is_css_color)) return {};
  return *entry.colors;
}

// Writes the values as received: a version "1.4.0" stays that string and is not reduced to a
// number, and colours that card_colors would refuse are kept.
boost::json::object to_json(const RemoteThemeIndexEntry& entry) {
  boost::json::value colors = nullptr;
  if (entry.colors) colors = boost::json::array(entry.colors->begin(), entry.colors->end());
  return {
      {"theme_id", entry.theme_id},
      {"display_name", entry.display_name},
      {"version", entry.version.value_or(nullptr)},
      {"hero", or_null(entry.hero)},
      {"theme_url", entry.theme_url},
      {"created_at", or_null(entry.created_at)},
      {"updated_at", or_null(entry.updated_at)},
      {"colors", std::move(colors)},
  };
}

Result<RemoteCatalogCache> read_catalog_cache(std::string_view text) {
  std::optional<json::RepeatedKeys> repeated;
  auto document = parse_noting_repeats(text, repeated);
  if (!document) return std::unexpected(std::move(document.error()));
  // Entries are held to the same schema as the index, so one entry without its theme_url fails the
  // whole cache.
  return json::read_record(*document, json::Place(*repeated), cache_schema);
}

std::string write_catalog_cache(const RemoteCatalogCache& cache) {
  boost::json::array entries;
  entries.reserve(cache.entries.size());
  for (const RemoteThemeIndexEntry& entry : cache.entries) entries.push_back(to_json(entry));
  // The key names must match cache_fields, through which read_catalog_cache reads this text back.
  return json::to_pretty(boost::json::object{{"fetchedAt", cache.fetched_at}, {"entries", std::move(entries)}});
}

}  // namespace tintorel::catalog
