#pragma once

#include "runtime/runtime.hpp"
#include "state/app_paths.hpp"
#include "state/single_instance.hpp"

#include <functional>
#include <optional>

namespace tintorel::app {

// What a start of the window found about this user's one window.
struct WindowClaim {
  // Held while this process shows the window; empty when another one does, or when the
  // claim could not be made (logged: the window opens anyway).
  std::optional<SingleInstance> held;
  // Set when another window is open: the status this start ends with, once it has asked
  // that window to come forward (and said so).
  std::optional<int> exit_status;
};

// Claims the window's role; `present` brings this process's window forward when a later
// start asks.
WindowClaim claim_window(Runtime& runtime, const AppPaths& paths, std::function<void()> present);

}  // namespace tintorel::app
