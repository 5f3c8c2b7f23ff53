#pragma once

#include <span>
#include <string_view>

namespace tintorel::app {

// tintorel update [--check]: checks for an update of the program and installs it, as
// the window does at every start, with a progress bar on a terminal; --check only
// tells what the release server offers. Returns the exit status.
int update_subcommand(std::span<const std::string_view> words);

}  // namespace tintorel::app
