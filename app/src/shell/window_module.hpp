#pragma once

#include "result.hpp"
#include "shell/window_options.hpp"
#include "shell/window_shell.hpp"

#include <memory>

namespace tintorel::app {

// On Linux the window (GTK and WebKitGTK, in shell/gtk/) is a shared module built into
// the executable, so that a command-line run loads none of its libraries. The module
// exports one C function under this name, of type OpenWindow: it puts into `made` the
// window for `options`, or the sentence why none can open here.
inline constexpr const char* open_window_symbol = "tintorel_open_window";
using OpenWindow = void(const WindowOptions& options, Result<std::unique_ptr<WindowShell>>& made);

}  // namespace tintorel::app
