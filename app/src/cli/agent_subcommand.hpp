#pragma once

#include <span>
#include <string_view>

namespace tintorel::app {

// tintorel agent [--stop]: keeps Codex themed without the window until stopped;
// --stop asks the running agent to end. Returns the exit status.
int agent_subcommand(std::span<const std::string_view> words);

}  // namespace tintorel::app
