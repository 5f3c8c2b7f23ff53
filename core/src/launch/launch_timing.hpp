#pragma once

#include <chrono>

namespace tintorel::launch {

using namespace std::chrono_literals;

// The waits of making Codex answer on its DevTools port.

// The first endpoint check of ensure_codex_cdp.
inline constexpr auto probe_budget = 1500ms;
// After asking Codex's processes to end.
inline constexpr auto stop_settle_time = 800ms;
// Waiting for them to disappear, one check every poll interval.
inline constexpr auto stop_wait_limit = 15s;
inline constexpr auto stop_poll_interval = 250ms;
// After they are gone, or the limit passed.
inline constexpr auto stop_grace_time = 500ms;
// Waiting for the port to be free before launching.
inline constexpr int port_free_checks = 20;
inline constexpr auto port_check_interval = 250ms;
// Waiting for the endpoint after launching: attempts, each a listing limited to the
// budget and followed by the pause when it fails.
inline constexpr int endpoint_attempts = 90;
inline constexpr auto endpoint_attempt_budget = 400ms;
inline constexpr auto endpoint_retry_pause = 400ms;
// After the first answer, before success is reported: Codex is still building its pages.
inline constexpr auto ready_settle_time = 1200ms;

}  // namespace tintorel::launch
