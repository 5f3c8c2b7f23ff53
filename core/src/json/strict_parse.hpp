#pragma once

#include <boost/json/value.hpp>

#include <expected>
#include <string>
#include <string_view>

namespace tintorel::json {

// Parses exactly one JSON document from text that comes from outside the program
// (files, servers, DevTools frames). Unlike boost::json::parse it refuses what that
// parser lets through silently:
//   {"a":1,"a":2}  -> "duplicate field `a` at line 1 column 12"
//   1e400          -> "number out of range at line 1 column 6"
//   {} {}          -> "trailing characters at line 1 column 4"
// White space around the document is allowed.
std::expected<boost::json::value, std::string> parse_strict(std::string_view text);

}  // namespace tintorel::json
