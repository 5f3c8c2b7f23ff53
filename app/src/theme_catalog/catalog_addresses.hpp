#pragma once

#include "catalog/remote_theme_index.hpp"
#include "result.hpp"

#include <string_view>
#include <vector>

namespace tintorel::app {

// Whether an index fetched from `index_url` may name `address` (a package or picture
// URL): an index from this machine may name anything; one from elsewhere may not send
// the program to this machine or to a link-local or private network.
//   index on 127.0.0.1, address http://127.0.0.1:9/a -> yes
//   index on example.com, address http://10.0.0.7/a -> no
//   index on example.com, address data:image/png;base64,... -> yes (never fetched)
bool catalog_may_name(std::string_view index_url, std::string_view address);

// Every package and picture URL of the index checked with catalog_may_name. Error:
//   "theme catalog entry `{theme_id}` points at a local address: {url}"
Result<void> check_catalog_addresses(std::string_view index_url,
                                     const std::vector<catalog::RemoteThemeIndexEntry>& entries);

}  // namespace tintorel::app
