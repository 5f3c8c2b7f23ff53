#pragma once

#include "result.hpp"
#include "runtime/task.hpp"
#include "codex_launch/codex_launcher.hpp"

namespace tintorel::app {

// Stands in until this build can find and start Codex: every request fails and says so.
class UnavailableCodexLauncher final : public CodexLauncher {
 public:
  Task<Result<std::string>> ensure_codex_cdp(std::uint16_t) override {
    co_return std::unexpected(std::string("starting Codex is not available in this build yet"));
  }
};

}  // namespace tintorel::app
