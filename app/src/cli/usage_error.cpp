/*
 * Writes command line mistakes to standard error and returns exit_usage, so that a caller can
 * return the result as its exit status.
 */
#include "cli/usage_error.hpp"

#include "cli/command_line_app.hpp"

#include <iostream>
#include <string>

namespace tintorel::app {

int usage_error(std::string_view message) {
  std::cerr << "tintorel: " << message << "\nTry 'tintorel --help'.\n";
  return exit_usage;
}

int usage(std::string_view synopsis) {
  return usage_error("usage: tintorel " + std::string(synopsis));
}

}  // namespace tintorel::app
