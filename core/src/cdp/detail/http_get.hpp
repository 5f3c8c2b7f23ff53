#pragma once

#include "result.hpp"
#include "runtime/task.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <expected>
#include <string>

namespace tintorel::cdp::detail {

struct HttpReply {
  unsigned status = 0;
  std::string reason;  // the standard phrase of `status`: 404 -> "Not Found"
  std::string body;
};

// A plain GET to http://127.0.0.1:{port}{target}, the whole exchange limited to `limit`.
// The body is read by its Content-Length: DevTools keeps the connection open.
// The error is the transport's text ("Connection refused", the time-out, …).
Task<Result<HttpReply>> http_get(std::uint16_t port, std::string target,
                                                                       std::chrono::milliseconds limit);

}  // namespace tintorel::cdp::detail
