/*
 * Makes the GTK window behind an entry point with C linkage. The graphics setup runs before the
 * display check, and the shell is constructed only when a display is there; either way the outcome
 * is written to `made`.
 */
#include "shell/gtk/graphics_hardware.hpp"
#include "shell/gtk/gtk_shell.hpp"
#include "shell/window_module.hpp"

#include <type_traits>

namespace tintorel::app {
namespace {

void open_gtk_window(const WindowOptions& options, Result<std::unique_ptr<WindowShell>>& made) {
  draw_pages_on_cpu_without_graphics_hardware();
  if (!GtkShell::display_available()) {
    made = std::unexpected(
        "cannot open a display for the window; the command line works without one (see 'tintorel --help').");
    return;
  }
  made = std::make_unique<GtkShell>(options);
}

// A lookup by name cannot check types, so a signature that drifts from OpenWindow has to stop the
// build here.
static_assert(std::is_same_v<decltype(open_gtk_window), OpenWindow>);

}  // namespace
}  // namespace tintorel::app

// The window module's entry (see window_module.hpp), looked up by its name.
extern "C" void tintorel_open_window(
    const tintorel::app::WindowOptions& options, tintorel::Result<std::unique_ptr<tintorel::app::WindowShell>>& made) {
  tintorel::app::open_gtk_window(options, made);
}
