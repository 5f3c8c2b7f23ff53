#pragma once

#include <span>
#include <string_view>

namespace tintorel::app {

// tintorel codex [--start]: prints where the Codex desktop app was found (or why not),
// whether it runs and whether its DevTools endpoint answers on the port in force; with
// --start makes sure it answers there, restarting or starting it.
int codex_subcommand(std::span<const std::string_view> words);

}  // namespace tintorel::app
