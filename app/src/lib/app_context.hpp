#pragma once

#include "codex_launch/codex_launcher.hpp"
#include "inject/early_script_registry.hpp"
#include "lib/app_paths.hpp"
#include "lib/cdp_monitor_state.hpp"
#include "runtime/runtime.hpp"
#include "shell/shell.hpp"

namespace tintorel::app {

// What every command and background task works with, created once by the setup
// routine and shared by reference for the life of the process.
struct AppContext {
  AppContext(Runtime& runtime, Shell& shell, CodexLauncher& launcher, AppPaths paths, std::uint16_t port)
      : runtime(runtime), shell(shell), launcher(launcher), paths(std::move(paths)), monitor(port) {}

  Runtime& runtime;
  Shell& shell;
  CodexLauncher& launcher;
  AppPaths paths;
  CdpMonitorState monitor;
  // The early-inject scripts this process keeps alive in Codex's pages.
  inject::EarlyScriptRegistry early_scripts;
};

}  // namespace tintorel::app
