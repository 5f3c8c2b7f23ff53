#pragma once

#include "logging/logging_setup.hpp"

namespace tintorel::app {

// Whether the console stream is a terminal a person reads: what a command-line run
// prints there takes the form for people (tables, sentences, progress bars).
bool is_terminal(ConsoleStream stream);

}  // namespace tintorel::app
