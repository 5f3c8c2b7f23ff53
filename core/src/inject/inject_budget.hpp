#pragma once

#include <chrono>

namespace tintorel::inject {

// The time an apply, a restore, a preview or the theme follower gives the engine for
// each listing, WebSocket open and DevTools request in Codex's pages.
inline constexpr std::chrono::milliseconds inject_budget{120'000};

}  // namespace tintorel::inject
