#pragma once

#include "runtime/task.hpp"
#include "state/cdp_server_status.hpp"
#include "context/app_context.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <functional>

namespace tintorel::app {

// How often the monitor looks at Codex: the pause between two probes of its DevTools
// endpoint, and between two passes of the theme follower.
inline constexpr std::chrono::seconds monitor_period{2};

// Probes the port in force, hands the status to `report`, sleeps monitor_period, and
// again, forever. Probes never overlap; a port change takes effect at the next probe.
Task<void> probe_forever(AppContext& context,
                                           std::function<Task<void>(CdpServerStatus)> report);

// The status monitor: every probe's status is stored in the shared state and emitted
// as "cdp-status", changed or not. Beside it, on a task of its own, the theme follower
// brings an applied theme to new Codex pages, while `followed_elsewhere` (if given)
// does not say that another process does.
Task<void> run_status_monitor(AppContext& context, std::function<bool()> followed_elsewhere = {});

}  // namespace tintorel::app
