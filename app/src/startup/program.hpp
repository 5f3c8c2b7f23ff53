#pragma once

namespace tintorel::app {

// The program as the user starts it: logging, the setup routine, the background work,
// then the window's event loop until the window closes. Returns the exit status.
int run_program();

}  // namespace tintorel::app
