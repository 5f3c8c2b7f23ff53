#pragma once

#include "runtime/task.hpp"
#include "state/cdp_server_status.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>

namespace tintorel::app {

// Lists Codex's pages on `port` once, for at most about 1.2 s, and reports what it found:
// connected with the pages and "Codex CDP reachable", or not connected with the
// listing's error text.
Task<CdpServerStatus> probe_status(std::uint16_t port);

}  // namespace tintorel::app
