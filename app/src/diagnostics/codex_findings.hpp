#pragma once

#include "context/app_context.hpp"
#include "runtime/task.hpp"

#include <boost/json/object.hpp>

#include <cstdint>

namespace tintorel::app {

// Codex on this machine: where discovery found it and by which rule (or why not),
// whether it runs, and whether its DevTools endpoint answers on `port` and as which
// browser:
//   {"executable": "/opt/Codex/Codex" | null, "foundBy": "the search path (PATH)" | null,
//    "problem": null | "Codex/ChatGPT app not found. …", "running": true, "port": 9335,
//    "devtools": {"answers": true, "browser": "Chrome/120.0.6099.71" | null, "error": null | "…"}}
Task<boost::json::object> codex_findings(AppContext& context, std::uint16_t port);

}  // namespace tintorel::app
