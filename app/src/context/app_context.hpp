#pragma once

#include "codex_launch/codex_launcher.hpp"
#include "inject/early_script_registry.hpp"
#include "runtime/runtime.hpp"
#include "shell/shell.hpp"
#include "state/app_paths.hpp"
#include "state/cdp_monitor_state.hpp"
#include "state/settings_store.hpp"

namespace tintorel::app {

// What every command and background task works with, created once by the setup
// routine and shared by reference for the life of the process.
struct AppContext {
  // The port in force starts as the one in settings.json.
  AppContext(Runtime& runtime, Shell& shell, CodexLauncher& launcher, AppPaths paths)
      : runtime(runtime), shell(shell), launcher(launcher), paths(std::move(paths)), settings(this->paths),
        monitor(settings.load().cdp_port) {}
  // A port in force of the caller's choosing, whatever the settings say.
  AppContext(Runtime& runtime, Shell& shell, CodexLauncher& launcher, AppPaths paths, std::uint16_t port)
      : runtime(runtime), shell(shell), launcher(launcher), paths(std::move(paths)), settings(this->paths),
        monitor(port) {}

  Runtime& runtime;
  Shell& shell;
  CodexLauncher& launcher;
  const AppPaths paths;
  SettingsStore settings;
  CdpMonitorState monitor;
  // The early-inject scripts this process keeps alive in Codex's pages.
  inject::EarlyScriptRegistry early_scripts;
};

}  // namespace tintorel::app
