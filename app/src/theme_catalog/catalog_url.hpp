#pragma once

#include <string>

namespace tintorel::app {

// The catalog index: the catalog server's base address followed by
// "/themes/index.json". The base is $TINTOREL_CATALOG_URL when set and not blank, else
// the address this program was built with; a trailing "/" of the base is dropped.
std::string catalog_url();

}  // namespace tintorel::app
