/*
 * Attaches the terminal console, then runs the CLI on the arguments after argv[0] and returns its
 * status.
 */
#include "cli/cli.hpp"
#include "startup/terminal_console.hpp"

#include <string_view>
#include <vector>

int main(int argc, char** argv) {
  tintorel::app::attach_terminal_console();
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return tintorel::app::run_cli(arguments);
}
