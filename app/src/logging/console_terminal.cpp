/*
 * Maps the logging setup's console choice to the platform's standard stream and asks whether that
 * stream is a terminal.
 */
#include "logging/console_terminal.hpp"

#include "platform/terminal.hpp"

namespace tintorel::app {

bool is_terminal(ConsoleStream stream) {
  return platform::is_terminal(stream == ConsoleStream::standard_output ? platform::StandardStream::output
                                                                        : platform::StandardStream::error);
}

}  // namespace tintorel::app
