#pragma once

#include "shell/window_options.hpp"

namespace tintorel::app {

// The program as the user starts it: logging, the shell's services, the setup routine
// and the background work, then the window's event loop until the window closes.
// Returns the exit status: 1 when the window cannot open here (no display, say).
int run_program();

// The same with the window's page, link opener and automation of the caller's choosing:
// the tests' build of the window runs this.
int run_program(WindowOptions window);

}  // namespace tintorel::app
