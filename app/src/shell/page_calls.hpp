#pragma once

#include "shell/command_call.hpp"

#include <boost/json/object.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tintorel::app {

// The page's one global of ours: { invoke(name, args), listen(event, handler),
// window: { getCurrentWindow() } }.
inline constexpr std::string_view bridge_global = "__TINTOREL_BRIDGE__";

// What the page may do to its window.
struct WindowOperations {
  std::function<void()> start_dragging;
  std::function<void()> toggle_maximize;
};

// Where the page's calls go: its window, its events, its commands (none yet while the
// program starts).
struct PageCallTargets {
  const WindowOperations& window;
  std::function<void(std::string event)> listen;
  const CommandCall& commands;
};

// Carries out the page's call `text` (JSON: {kind: "invoke", name, arguments} or
// {kind: "listen", event} or {kind: "window", operation}). Returns its outcome, or
// nothing when a command answers later: then `later` is called first, once, and gives
// where the command's outcome goes.
std::optional<CallOutcome> answer_call(std::string_view text, const PageCallTargets& targets,
                                       const std::function<std::function<void(CallOutcome)>()>& later);

// The answer the page gets: {ok: true, value} or {ok: false, error}.
boost::json::object answer_of(const CallOutcome& outcome);

}  // namespace tintorel::app
