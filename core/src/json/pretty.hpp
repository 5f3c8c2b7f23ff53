#pragma once

#include <boost/json/value.hpp>

#include <string>

namespace tintorel::json {

// Two-space indented JSON, one member or element per line, members in their order:
//   {"a":1,"b":[]}  ->  "{\n  \"a\": 1,\n  \"b\": []\n}"
std::string to_pretty(const boost::json::value& value);

}  // namespace tintorel::json
