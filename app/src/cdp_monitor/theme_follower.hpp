#pragma once

#include "runtime/task.hpp"
#include "state/cdp_server_status.hpp"
#include "context/app_context.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <map>
#include <string>

namespace tintorel::app {

// While a theme is applied, brings it to Codex pages that appeared since: a new Codex
// window, or Codex restarted with its DevTools port. A page counts as themed while
// this process holds its early-inject session. A page that could not be themed, or
// was themed but could not be held, is tried again after a pause, never at every pass.
class ThemeFollower {
 public:
  static constexpr std::chrono::seconds retry_pause{30};

  // One pass over the pages of a status: holding the context's theme-change lock, themes
  // those without a held session with the theme applied at that moment.
  Task<void> follow(AppContext& context, CdpServerStatus status);

 private:
  std::map<std::string, std::chrono::steady_clock::time_point> retry_after_;  // by target id
};

// The follower's own task: a pass over the monitor's latest status every
// monitor_period, for the life of the process. Injecting into a stalled page takes long;
// the monitor goes on probing meanwhile.
Task<void> run_theme_follower(AppContext& context);

}  // namespace tintorel::app
