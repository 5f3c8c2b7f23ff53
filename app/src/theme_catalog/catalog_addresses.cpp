/*
 * Compares the host of a theme index with the hosts of the addresses it names, and fails on the
 * first package or picture URL that is refused. One refused URL therefore rejects the whole index,
 * not just its entry.
 */
#include "theme_catalog/catalog_addresses.hpp"

#include "http/url_host.hpp"
#include "text/trim.hpp"

#include <fmt/format.h>

namespace tintorel::app {

bool catalog_may_name(std::string_view index_url, std::string_view address) {
  const auto index_host = http::url_host(text::trim_whitespace(index_url));
  if (index_host && http::is_loopback_host(*index_host)) return true;
  const auto host = http::url_host(text::trim_whitespace(address));
  return !host || !http::is_local_network_host(*host);
}

Result<void> check_catalog_addresses(std::string_view index_url,
                                     const std::vector<catalog::RemoteThemeIndexEntry>& entries) {
  for (const auto& entry : entries) {
    // An entry without a hero puts a null pointer in the list, which the test below skips.
    for (const std::string* address : {&entry.theme_url, entry.hero ? &*entry.hero : nullptr}) {
      if (address && !catalog_may_name(index_url, *address)) {
        return std::unexpected(
            fmt::format("theme catalog entry `{}` points at a local address: {}", entry.theme_id, *address));
      }
    }
  }
  return {};
}

}  // namespace tintorel::app
