/*
 * Tells whether standard output, or otherwise standard error, is a terminal.
 */
#include "platform/terminal.hpp"

#include <unistd.h>

namespace tintorel::platform {

bool is_terminal(StandardStream stream) {
  return isatty(stream == StandardStream::output ? STDOUT_FILENO : STDERR_FILENO) != 0;
}

}  // namespace tintorel::platform
