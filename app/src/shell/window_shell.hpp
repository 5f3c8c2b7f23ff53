#pragma once

#include "result.hpp"
#include "shell/command_call.hpp"
#include "shell/page_pictures.hpp"
#include "shell/shell.hpp"
#include "shell/window_options.hpp"
#include "state/app_paths.hpp"

#include <functional>
#include <memory>
#include <string_view>

namespace tintorel::app {

// The program's window around its page: GTK with WebKitGTK on Linux (shell/gtk),
// WebView2 on Windows (shell/webview2). Construct and run it on one thread, which owns
// the window; emit, set_background, forward_log and present may be called from any.
class WindowShell : public Shell {
 public:
  // Opens the window, calls `setup` (which returns what runs the page's commands) once
  // it exists, loads the page and runs the event loop until the window closes. Returns
  // the exit status: 1 when the window cannot open.
  virtual int run(std::function<CommandCall()> setup) = 0;
  // Serves the pictures of `source` to the page; called by `setup`.
  virtual void serve_pictures(PictureSource source) = 0;
  // Sends a log record to the page as the event "log", even under the logger's lock:
  // it neither logs nor waits for the window's thread.
  virtual void forward_log(std::string_view target, std::string_view level, std::string_view line) = 0;
  // Brings the window to the front; nothing before it opens.
  virtual void present() = 0;
};

// This system's window for `options`, or the sentence why none can open here: Linux
// needs a display, Windows the local application data folder for the web view's data.
Result<std::unique_ptr<WindowShell>> make_window_shell(WindowOptions options, const AppPaths& paths);

}  // namespace tintorel::app
