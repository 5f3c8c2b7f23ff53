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
// this process holds its early-inject session. A page that could not be themed is
// tried again after a pause, never at every probe.
class ThemeFollower {
 public:
  static constexpr std::chrono::seconds retry_pause{30};

  // Looks at the pages of one probe and themes those without a held session.
  Task<void> follow(AppContext& context, CdpServerStatus status);

 private:
  std::map<std::string, std::chrono::steady_clock::time_point> retry_after_;  // by target id
};

}  // namespace tintorel::app
