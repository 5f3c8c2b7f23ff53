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

}  // namespace tintorel::app
