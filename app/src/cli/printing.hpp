#pragma once

#include <string_view>

namespace tintorel::app {

inline constexpr int exit_success = 0;
inline constexpr int exit_failure = 1;  // the command ran and failed
inline constexpr int exit_usage = 2;    // bad command line, unknown command, refused arguments

// Tells on standard error what was wrong with the command line, points to --help, and
// returns the exit code of a usage error: "tintorel: {message}".
int usage_error(std::string_view message);

// The same for words that do not fit a subcommand: "tintorel: usage: tintorel {synopsis}".
int usage(std::string_view synopsis);

// A failure's sentence on a line of standard error; returns exit_failure.
int print_failure(std::string_view sentence);

}  // namespace tintorel::app
