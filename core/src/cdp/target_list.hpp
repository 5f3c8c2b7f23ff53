#pragma once

#include "result.hpp"
#include "runtime/task.hpp"
#include "cdp/target.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace tintorel::cdp {

// Every target http://127.0.0.1:{port}/json/list names, from one request within `limit`.
// The error is the transport's text, "HTTP {status} {reason}" or the list reader's text.
Task<Result<std::vector<CdpTarget>>> list_targets(std::uint16_t port, std::chrono::milliseconds limit);

// Asks http://127.0.0.1:{port}/json/list for Codex's renderer pages until some are
// found or `timeout` has passed: each request limited to 1.5 s, 350 ms between
// attempts, and none of it past the time-out, so a listing takes at most `timeout`
// (and a little scheduling). Returns every page in the endpoint's order, or
// "No Codex renderer target on 127.0.0.1:{port}: {last error}" where the last error
// is the transport's text, "HTTP 404 Not Found", the list reader's text,
// "no app:// page targets", or "timed out" when no attempt was made.
Task<Result<std::vector<CdpTarget>>> list_codex_targets(
    std::uint16_t port, std::chrono::milliseconds timeout);

}  // namespace tintorel::cdp
