#pragma once

#include "result.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tintorel::cdp::detail {

// What a command gets back: the reply's `result`, or an error text.
using Reply = Result<boost::json::value>;

struct IncomingReply {
  std::uint64_t id;
  Reply reply;
};

// Reads one text frame from the page. Anything without an `id` holding a non-negative
// integer (events, invalid JSON, other values) is not a reply: nullopt.
//   {"id":3,"result":{"a":1}}                                  -> 3, {"a":1}
//   {"id":3}                                                   -> 3, null
//   {"id":3,"error":{"code":-32000,"message":"No target"}}     -> 3, "No target (-32000)"
//   {"id":3,"error":{}}                                        -> 3, "CDP error (0)"
std::optional<IncomingReply> read_reply(std::string_view frame);

}  // namespace tintorel::cdp::detail
