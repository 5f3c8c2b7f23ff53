/*
 * Paints the main window's background in the dark or light colour chosen by the `dark` argument.
 */
#include "commands/command_handlers.hpp"

#include "runtime/task.hpp"

namespace tintorel::app {

Task<CommandResult> set_window_appearance(AppContext& context, const Arguments& arguments) {
  const auto dark = arguments.required<bool>("dark");
  if (!dark) co_return std::unexpected(dark.error());
  // No main window means nothing to paint, which counts as success, not as an error.
  if (!context.shell.has_main_window()) co_return boost::json::value(nullptr);
  if (auto painted = context.shell.set_background(*dark ? dark_background : light_background); !painted) {
    co_return std::unexpected(CommandError::failed(painted.error()));
  }
  co_return boost::json::value(nullptr);
}

}  // namespace tintorel::app
