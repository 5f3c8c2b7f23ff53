#pragma once

#include <span>
#include <string_view>

namespace tintorel::app {

// The program's command line (arguments after the program name); returns the exit status.
int run_cli(std::span<const std::string_view> arguments);

}  // namespace tintorel::app
