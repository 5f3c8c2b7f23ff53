#include "cli/codex_subcommand.hpp"

#include "cdp/target_list.hpp"
#include "cli/command_line_app.hpp"
#include "cli/usage_error.hpp"
#include "codex_launch/launch_log_path.hpp"
#include "launch/codex_executable.hpp"
#include "launch/codex_identity.hpp"
#include "launch/launch_timing.hpp"
#include "result.hpp"

#include <fmt/format.h>

#include <iostream>

namespace tintorel::app {
namespace {

void print_state(CommandLineApp& app, std::uint16_t port) {
  const auto found = launch::find_codex_executable();
  std::cout << "Codex: " << (found ? found->string() : found.error()) << '\n';
  const bool running = launch::codex_running(port, launch_log_path(app.context().paths));
  std::cout << "Running: " << (running ? "yes" : "no") << '\n';
  const auto pages = app.wait_for(cdp::list_codex_targets(port, launch::probe_budget));
  if (pages) {
    std::cout << fmt::format("DevTools on port {}: answers ({} page{})\n", port, pages->size(),
                             pages->size() == 1 ? "" : "s");
  } else {
    std::cout << fmt::format("DevTools on port {}: no answer ({})\n", port, pages.error());
  }
}

int start(CommandLineApp& app, std::uint16_t port) {
  std::cout << fmt::format("Making sure Codex answers on port {}; starting it can take a while...\n", port)
            << std::flush;
  const auto ensured = app.wait_for(app.context().launcher.ensure_codex_cdp(port));
  if (!ensured) {
    std::cerr << ensured.error() << '\n';
    return exit_failure;
  }
  std::cout << *ensured << '\n';
  return exit_success;
}

}  // namespace

int codex_subcommand(std::span<const std::string_view> words) {
  const bool start_asked = words.size() == 1 && words[0] == "--start";
  if (!words.empty() && !start_asked) return usage("codex [--start]");
  CommandLineApp app;
  const std::uint16_t port = app.context().monitor.port();
  if (start_asked) return start(app, port);
  print_state(app, port);
  return exit_success;
}

}  // namespace tintorel::app
