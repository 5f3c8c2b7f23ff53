/*
 * Runs the agent when given no words, stops it for a lone --stop, and rejects anything else.
 */
#include "cli/agent_subcommand.hpp"

#include "cli/printing.hpp"
#include "startup/agent.hpp"

namespace tintorel::app {

int agent_subcommand(std::span<const std::string_view> words) {
  if (words.empty()) return run_agent();
  if (words.size() == 1 && words[0] == "--stop") return stop_agent();
  return usage("agent [--stop]");
}

}  // namespace tintorel::app
