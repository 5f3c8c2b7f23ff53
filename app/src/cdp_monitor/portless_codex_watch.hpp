#pragma once

#include "context/app_context.hpp"
#include "runtime/task.hpp"
#include "shell/notifier.hpp"
#include "state/cdp_server_status.hpp"

#include <chrono>

namespace tintorel::app {

inline constexpr const char* portless_codex_title = "Codex runs without its DevTools port";

// How often the agent looks for such a Codex: each look reads the user's processes.
inline constexpr std::chrono::seconds portless_look_period{10};

// Notices a Codex that runs without the DevTools port while a theme is applied (Codex
// started from its own menu entry): once per such Codex it tells the user, and either
// restarts Codex with the port (when the settings allow it) or offers that as the
// notification's action. A Codex that answers, or that has ended, may be told about
// again next time; one that stays without the port is told about once.
class PortlessCodexWatch {
 public:
  explicit PortlessCodexWatch(Notifier& notifier) : notifier_(notifier) {}

  // One look, given the monitor's latest status.
  Task<void> look(AppContext& context, CdpServerStatus status);

 private:
  Notifier& notifier_;
  bool told_ = false;
};

// A look with the monitor's latest status every portless_look_period, for the life of
// the process.
Task<void> run_portless_codex_watch(AppContext& context, Notifier& notifier);

}  // namespace tintorel::app
