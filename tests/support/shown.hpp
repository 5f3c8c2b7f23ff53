#pragma once

#include "result.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <string>

namespace tintorel::testing {

// A DevTools outcome as one text to compare: the value's JSON, or "error: " and the
// error's sentence.
inline std::string shown(const Result<boost::json::value>& result) {
  return result ? boost::json::serialize(*result) : "error: " + result.error();
}

}  // namespace tintorel::testing
