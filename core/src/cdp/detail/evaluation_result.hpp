#pragma once

#include "result.hpp"

#include <boost/json/value.hpp>

#include <expected>
#include <string>

namespace tintorel::cdp::detail {

// The value of a Runtime.evaluate reply (its `result` member), by value:
//   {"result":{"type":"number","value":2}}                       -> 2
//   {"result":{"type":"undefined"}}                              -> null
//   {"exceptionDetails":{"exception":{"description":"Error: x"}}} -> "Renderer evaluation failed: Error: x"
//   {"exceptionDetails":{"text":"Uncaught"}}                     -> "Renderer evaluation failed: Uncaught"
//   {"exceptionDetails":{}}                   -> "Renderer evaluation failed: unknown evaluation error"
Result<boost::json::value> evaluation_result(const boost::json::value& reply);

}  // namespace tintorel::cdp::detail
