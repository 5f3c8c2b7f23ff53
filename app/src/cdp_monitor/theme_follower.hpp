#pragma once

#include "runtime/task.hpp"
#include "state/cdp_server_status.hpp"
#include "context/app_context.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <map>
#include <string>

namespace tintorel::app {

// While a theme is applied, brings it to Codex pages that appeared since: a new Codex
// window, or Codex restarted with its DevTools port. A page counts as themed while
// this process holds its early-inject session. A page that could not be themed, or
// was themed but could not be held, is tried again after a pause, never at every pass.
// When another process applies another theme, every page gets the new one; when it
// restores Codex's look, the pages this process holds are cleaned and let go.
class ThemeFollower {
 public:
  static constexpr std::chrono::seconds retry_pause{30};

  // One pass over the pages of a status: holding the context's theme-change lock, themes
  // those without a held session with the theme applied at that moment.
  Task<void> follow(AppContext& context, CdpServerStatus status);

 private:
  std::map<std::string, std::chrono::steady_clock::time_point> retry_after_;  // by target id
  // The applied theme when this follower last looked, and the registry's version then.
  std::optional<std::string> held_theme_;
  std::uint64_t seen_version_ = 0;
};

// How soon the follower sees a new status of the monitor.
inline constexpr std::chrono::milliseconds follower_look{250};

// The follower's own task: a pass over the monitor's status after each new probe (it
// looks every follower_look), for the life of the process, but none while
// `followed_elsewhere` says another process follows. Injecting into a stalled page
// takes long; the monitor goes on probing meanwhile.
Task<void> run_theme_follower(AppContext& context, std::function<bool()> followed_elsewhere);

}  // namespace tintorel::app
