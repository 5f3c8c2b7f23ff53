#pragma once

#include <span>
#include <string_view>

namespace tintorel::app {

// tintorel apply ID [--url URL] [--json]: applies a theme as the window's Apply does.
// On a terminal it tells each long step as it begins and ends with what was written
// and how each Codex page took the theme; otherwise it prints the command's value.
int apply_subcommand(std::span<const std::string_view> words);

// tintorel restore [--json]: gives Codex back its look from before the first apply,
// told like apply.
int restore_subcommand(std::span<const std::string_view> words);

}  // namespace tintorel::app
