#include "startup/terminal_console.hpp"

namespace tintorel::app {

// A Linux program has its terminal already.
void attach_terminal_console() {}

}  // namespace tintorel::app
