#include "shell/window_shell.hpp"

#include "shell/gtk/graphics_hardware.hpp"
#include "shell/gtk/gtk_shell.hpp"

namespace tintorel::app {

Result<std::unique_ptr<WindowShell>> make_window_shell(WindowOptions options, const AppPaths&) {
  draw_pages_on_cpu_without_graphics_hardware();
  if (!GtkShell::display_available()) {
    return std::unexpected(
        "cannot open a display for the window; the command line works without one (see 'tintorel --help').");
  }
  return std::make_unique<GtkShell>(options);
}

}  // namespace tintorel::app
