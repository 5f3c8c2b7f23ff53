#pragma once

#include <span>
#include <string_view>

namespace tintorel::app {

// tintorel catalog [--force] [--json]: the catalog's rows, as a table on a terminal and
// as JSON otherwise; --force fetches anew instead of using the caches.
int catalog_subcommand(std::span<const std::string_view> words);

// tintorel download URL: downloads a package into the library and prints its row as
// JSON, with a progress bar on a terminal while a long download runs.
int download_subcommand(std::span<const std::string_view> words);

}  // namespace tintorel::app
