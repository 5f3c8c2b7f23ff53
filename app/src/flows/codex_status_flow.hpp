#pragma once

#include "context/app_context.hpp"
#include "runtime/task.hpp"
#include "state/cdp_server_status.hpp"

#include <functional>

namespace tintorel::app {

// Codex's DevTools status on the port in force, probed once.
Task<CdpServerStatus> codex_status(AppContext& context);

// Probes like the status monitor, forever, and hands `changed` each status that
// differs from the one before (the first one always).
Task<void> watch_codex_status(AppContext& context, std::function<void(const CdpServerStatus&)> changed);

}  // namespace tintorel::app
