/*
 * Decides whether this start may open the window: it claims the window's role and, when another
 * process holds it, sends that process the present request and turns the outcome into an exit
 * status.
 */
#include "startup/window_instance.hpp"

#include "log/log.hpp"
#include "logging/log_targets.hpp"

#include <iostream>

namespace tintorel::app {

WindowClaim claim_window(Runtime& runtime, const AppPaths& paths, std::function<void()> present) {
  auto instance = SingleInstance::claim(runtime, paths, InstanceRole::window,
                                        [present = std::move(present)](std::string_view request) {
                                          if (request == present_request) present();
                                        });
  if (!instance) {
    log::warn(log_targets::program, "one window per user: {}", instance.error());
    return {};
  }
  // A successful claim with an empty optional means another process holds the role, and control
  // goes on to asking it.
  if (*instance) return {.held = std::move(*instance), .exit_status = std::nullopt};
  if (auto asked = ask_instance(paths, InstanceRole::window, present_request); !asked) {
    std::cerr << "tintorel: Tintorel is already open, but its window did not answer: " << asked.error() << '\n';
    return {.held = std::nullopt, .exit_status = 1};
  }
  std::cout << "Tintorel is already open: its window was brought forward.\n";
  return {.held = std::nullopt, .exit_status = 0};
}

}  // namespace tintorel::app
