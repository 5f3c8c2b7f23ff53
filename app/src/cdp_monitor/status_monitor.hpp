#pragma once

#include "lib/app_context.hpp"

#include <boost/asio/awaitable.hpp>

namespace tintorel::app {

// Probes Codex's DevTools endpoint every two seconds for the life of the process,
// stores each result in the shared state and emits it as "cdp-status".
boost::asio::awaitable<void> run_status_monitor(AppContext& context);

}  // namespace tintorel::app
