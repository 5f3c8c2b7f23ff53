/*
 * Reports the state of the Codex desktop app, or with --start has the start flow bring it up with
 * its port. Both paths wait on the same CommandLineApp for a flow that does the work, and this
 * code turns the result into text and an exit status.
 */
#include "cli/codex_subcommand.hpp"

#include "cli/command_line_app.hpp"
#include "cli/printing.hpp"
#include "flows/codex_state_flow.hpp"

#include <fmt/format.h>

#include <iostream>

namespace tintorel::app {
namespace {

void print_state(const CodexState& state) {
  std::cout << "Codex: " << (state.executable ? state.executable->string() : state.executable.error()) << '\n';
  std::cout << "Running: " << (state.running ? "yes" : "no") << '\n';
  // Holds either a page count or an error text; a count of 0 still means the port answered.
  if (state.pages) {
    std::cout << fmt::format("DevTools on port {}: answers ({} page{})\n", state.port, *state.pages,
                             *state.pages == 1 ? "" : "s");
  } else {
    std::cout << fmt::format("DevTools on port {}: no answer ({})\n", state.port, state.pages.error());
  }
}

int start(CommandLineApp& app) {
  // Flushed at each step, so progress shows while the flow is still running, even through a pipe.
  const StepReporter told{.on_step = [](std::string_view line) { std::cout << line << '\n' << std::flush; },
                          .on_pages = {}};
  const auto started = app.wait_for(start_codex(app.context(), told));
  if (!started) return print_failure(started.error());
  std::cout << *started << '\n';
  return exit_success;
}

}  // namespace

int codex_subcommand(std::span<const std::string_view> words) {
  const bool start_asked = words.size() == 1 && words[0] == "--start";
  if (!words.empty() && !start_asked) return usage("codex [--start]");
  CommandLineApp app;
  if (start_asked) return start(app);
  print_state(app.wait_for(codex_state(app.context())));
  // A missing Codex or a silent port is part of the report, not a failure, so scripts must read
  // the text.
  return exit_success;
}

}  // namespace tintorel::app
