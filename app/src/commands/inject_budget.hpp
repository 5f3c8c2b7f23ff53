#pragma once

#include <chrono>

namespace tintorel::app {

// The time an apply or a restore gives the engine for each listing, WebSocket open
// and DevTools request in Codex's pages.
inline constexpr std::chrono::milliseconds inject_budget{120'000};

}  // namespace tintorel::app
