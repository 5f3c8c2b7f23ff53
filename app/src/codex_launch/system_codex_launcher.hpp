#pragma once

#include "codex_launch/codex_launcher.hpp"
#include "result.hpp"
#include "runtime/runtime.hpp"
#include "runtime/task.hpp"
#include "state/app_paths.hpp"

namespace tintorel::app {

// Finds, stops and starts the Codex desktop app on this machine, Codex's output going
// to the launch log in the application data folder.
class SystemCodexLauncher final : public CodexLauncher {
 public:
  SystemCodexLauncher(Runtime& runtime, const AppPaths& paths) : runtime_(runtime), paths_(paths) {}

  Task<Result<std::string>> ensure_codex_cdp(std::uint16_t port) override;
  Task<Result<std::string>> restart_codex(std::uint16_t port) override;

 private:
  Runtime& runtime_;
  AppPaths paths_;
};

}  // namespace tintorel::app
