/*
 * Tells whether standard output or standard error is attached to a character device.
 */
#include "platform/terminal.hpp"

#include <io.h>

#include <cstdio>

namespace tintorel::platform {

bool is_terminal(StandardStream stream) {
  return _isatty(_fileno(stream == StandardStream::output ? stdout : stderr)) != 0;
}

}  // namespace tintorel::platform
