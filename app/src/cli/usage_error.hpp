#pragma once

#include <string_view>

namespace tintorel::app {

// Tells on standard error what was wrong with the command line, points to --help, and
// returns the exit code of a usage error: "tintorel: {message}".
int usage_error(std::string_view message);

// The same for words that do not fit a subcommand: "tintorel: usage: tintorel {synopsis}".
int usage(std::string_view synopsis);

}  // namespace tintorel::app
