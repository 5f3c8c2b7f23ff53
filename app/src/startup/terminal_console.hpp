#pragma once

namespace tintorel::app {

// Windows builds the program as a window's program, which starts without a console:
// started from a terminal, it writes and reads the terminal's console wherever its
// parent gave it no output, errors or input of its own. Elsewhere nothing is to do.
void attach_terminal_console();

}  // namespace tintorel::app
