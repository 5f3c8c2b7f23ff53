#pragma once

#include "result.hpp"

#include <boost/json/value.hpp>

#include <expected>
#include <string>
#include <string_view>

namespace tintorel::app {

// A JSON value given on the command line: the text itself, "-" for standard input, or
// "@PATH" for a file's content. Read strictly (no duplicate keys, one value).
Result<boost::json::value> read_json_argument(std::string_view word);

}  // namespace tintorel::app
