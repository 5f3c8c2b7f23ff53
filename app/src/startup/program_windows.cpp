#include "startup/program.hpp"

#include <iostream>

namespace tintorel::app {

// The window is not part of the Windows build yet: the command line is.
int run_program(WindowOptions) {
  std::cerr << "tintorel: the window is not on Windows yet; the command line works (see 'tintorel --help').\n";
  return 1;
}

int run_program() {
  struct NoLinks final : LinkOpener {
    void open(const std::string&) override {}
  } links;
  return run_program(WindowOptions{.page = {}, .links = links, .automation = false, .agent_program = {}});
}

}  // namespace tintorel::app
