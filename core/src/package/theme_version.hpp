#pragma once

#include "result.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <expected>
#include <string>

namespace tintorel::package {

// A theme's version from its JSON form, with the reader's texts:
//   7 -> 7        "+7" -> 7       " 12 " -> 12      "v3" -> 3      "2.1.0" -> 2
//   -1 -> "version must be non-negative"        4294967296 -> "version 4294967296 out of u32 range"
//   "beta" -> "invalid theme version beta"      1.5 -> "invalid type: floating point `1.5`, expected ..."
Result<std::uint32_t> read_theme_version(const boost::json::value& value);

}  // namespace tintorel::package
