#pragma once

#include "codex_launch/codex_launcher.hpp"
#include "context/theme_change_lock.hpp"
#include "context/theme_trial.hpp"
#include "inject/early_script_registry.hpp"
#include "runtime/runtime.hpp"
#include "shell/shell.hpp"
#include "state/app_paths.hpp"
#include "state/cdp_monitor_state.hpp"
#include "state/settings_store.hpp"
#include "theme_catalog/catalog_memory_cache.hpp"
#include "library/summary_cache.hpp"

namespace tintorel::app {

// What every command and background task works with, created once by the setup
// routine and shared by reference for the life of the process.
struct AppContext {
  // The port in force starts as the one in settings.json.
  AppContext(Runtime& runtime, Shell& shell, CodexLauncher& launcher, AppPaths paths)
      : runtime(runtime), shell(shell), launcher(launcher), paths(std::move(paths)), settings(this->paths),
        monitor(settings.load().cdp_port), theme_change(runtime.executor(), this->paths) {}
  // A port in force of the caller's choosing, whatever the settings say.
  AppContext(Runtime& runtime, Shell& shell, CodexLauncher& launcher, AppPaths paths, std::uint16_t port)
      : runtime(runtime), shell(shell), launcher(launcher), paths(std::move(paths)), settings(this->paths),
        monitor(port), theme_change(runtime.executor(), this->paths) {}

  Runtime& runtime;
  Shell& shell;
  CodexLauncher& launcher;
  const AppPaths paths;
  SettingsStore settings;
  CdpMonitorState monitor;
  // The early-inject scripts this process keeps alive in Codex's pages.
  inject::EarlyScriptRegistry early_scripts;
  // Held by apply and restore for their whole run, and by the theme follower for each
  // pass, so that none of them themes or cleans Codex's pages while another does, in
  // this process or another. The follower reads the applied theme only once it holds
  // this: a restore that clears the record before letting go leaves it nothing to
  // bring back.
  ThemeChangeLock theme_change;
  // The window's try of a theme; the follower leaves Codex's pages alone while it runs.
  ThemeTrial trial;
  // The library's package summaries, kept while their files are unchanged.
  SummaryCache summaries;
  // The remote catalog last fetched, for the page's next listing and for checking a
  // download against the entry that named it.
  CatalogMemoryCache catalog_memory;
};

}  // namespace tintorel::app
