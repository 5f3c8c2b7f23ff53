#pragma once

#include "result.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tintorel::app {

// A JSON value given on the command line: the text itself, "-" for standard input, or
// "@PATH" for a file's content. Read strictly (no duplicate keys, one value).
Result<boost::json::value> read_json_argument(std::string_view word);

// A port number given on the command line: a whole number from 1 to 65535.
std::optional<std::uint16_t> read_port_argument(std::string_view word);

}  // namespace tintorel::app
