#pragma once

#include <boost/json/value.hpp>

#include <string>

namespace tintorel::app {

// The library listing as a table for people, from the rows the listing command
// returns, one line a theme under a heading line:
//   ID             NAME           VERSION  SOURCE     APPLIED
//   midnight-ink   Midnight Ink   1        built-in
//   sunset         Sunset         3        installed  yes
// Columns are as wide as their widest cell (counted in characters). No rows: "No themes.\n".
std::string theme_table(const boost::json::value& rows);

// The catalog's rows the same way, with the catalog's version and whether it is an
// update ("" when the theme is not installed):
//   ID      NAME    VERSION  CATALOG  SOURCE     UPDATE  APPLIED
//   ocean   Ocean   2        3        installed  yes
//   sunset  Sunset           1        remote
// No rows: "The catalog lists no themes.\n".
std::string catalog_table(const boost::json::value& rows);

}  // namespace tintorel::app
