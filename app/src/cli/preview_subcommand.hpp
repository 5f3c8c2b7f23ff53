#pragma once

#include <span>
#include <string_view>

namespace tintorel::app {

// tintorel preview PACKAGE [--port N] [--once] | preview --off [--port N]: shows a
// package in the Codex pages on the port exactly as applying it would, without
// touching Codex's configuration, the settings or Codex's process. It stays attached
// (the theme survives reloads) until interrupted, then takes the theme out again.
int preview_subcommand(std::span<const std::string_view> words);

}  // namespace tintorel::app
