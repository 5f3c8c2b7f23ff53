/*
 * Writes errors to standard error and returns the matching exit code, so that a subcommand can
 * report and leave in one return statement.
 */
#include "cli/printing.hpp"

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

int print_failure(std::string_view sentence) {
  std::cerr << sentence << '\n';
  return exit_failure;
}

}  // namespace tintorel::app
