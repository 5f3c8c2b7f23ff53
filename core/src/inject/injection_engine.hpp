#pragma once

#include "result.hpp"
#include "runtime/task.hpp"
#include "inject/early_script_registry.hpp"
#include "inject/target_result.hpp"
#include "inject/theme_payload.hpp"
#include "inject/theme_record.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace tintorel::inject {

// Themes every Codex page on the port, the pages side by side, each over a session of
// its own: probe, register the payload as an early-inject script (held open in
// `registry` so it runs on every reload), run it now in the page's current document
// (the registration carried it there: it is sent once), register the pictures that
// travel apart from it while the page settles, and verify. `timeout` bounds the
// listing, each WebSocket open and each DevTools request. Fails with "theme apply
// failed: [results]" when any page could not be opened, themed or verified; a page
// that fails never holds up the others.
Task<Result<InjectReport>> inject_theme(EarlyScriptRegistry& registry,
                                                                              std::uint16_t port,
                                                                              std::chrono::milliseconds timeout,
                                                                              ThemePayload payload, ThemeRecord theme);

// Themes the given pages only, as inject_theme does each page, and adds their early
// scripts to the registry beside those of other pages. For pages that appeared after
// the theme was applied (a new Codex window, Codex restarted). Fails as inject_theme.
Task<Result<InjectReport>> inject_theme_into(
    EarlyScriptRegistry& registry, std::vector<cdp::CdpTarget> targets, std::chrono::milliseconds timeout,
    ThemePayload payload, ThemeRecord theme);

// Themes every Codex page on the port again, for a theme being edited: a page whose
// early script this process holds is re-themed through that session (the new script
// replaces the old one and runs at once; pictures equal to those it holds are not sent
// again) and checked without a pause; no connection is opened and no probe made for
// it. Other pages are themed as inject_theme does. Fails as inject_theme.
Task<Result<InjectReport>> reinject_theme(EarlyScriptRegistry& registry, std::uint16_t port,
                                          std::chrono::milliseconds timeout, ThemePayload payload, ThemeRecord theme);

// Removes every early-inject script this process holds and runs the restore script in
// every Codex page, the pages side by side. Fails with "restore completed with failures: [results]" when a
// page could not be opened or restored.
Task<Result<InjectReport>> remove_injected_theme(
    EarlyScriptRegistry& registry, std::uint16_t port, std::chrono::milliseconds timeout);

}  // namespace tintorel::inject
