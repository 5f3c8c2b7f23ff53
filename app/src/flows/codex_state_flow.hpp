#pragma once

#include "context/app_context.hpp"
#include "flows/step_reporter.hpp"
#include "result.hpp"
#include "runtime/task.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tintorel::app {

// Where Codex was found, whether it runs, and how its DevTools endpoint answered on
// the port in force.
struct CodexState {
  Result<std::filesystem::path> executable;  // or why it was not found
  bool running;
  std::uint16_t port;
  Result<std::size_t> pages;  // Codex's pages on the port, or why none answered
};

Task<CodexState> codex_state(AppContext& context);

// Makes sure Codex answers on the port in force: left alone when it does, restarted
// when it runs without the port, started otherwise. The value is the launcher's
// sentence of what it did.
Task<Result<std::string>> start_codex(AppContext& context, StepReporter report = {});

}  // namespace tintorel::app
