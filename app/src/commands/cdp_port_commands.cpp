/*
 * Tells and changes the port used to reach Codex. A change is saved first, then given to the
 * monitor, and last Codex is brought up on it.
 */
#include "commands/command_handlers.hpp"
#include "log/log.hpp"
#include "runtime/task.hpp"

namespace tintorel::app {

Task<CommandResult> get_cdp_port(AppContext& context, const Arguments&) {
  co_return boost::json::value(context.monitor.port());
}

Task<CommandResult> set_cdp_port(AppContext& context, const Arguments& arguments) {
  const auto port = arguments.required<std::uint16_t>("port");
  if (!port) co_return std::unexpected(port.error());
  // Only the lower bound is checked here: a number above 65535 does not fit the argument's type
  // and was refused above.
  if (*port < lowest_cdp_port) {
    co_return std::unexpected(CommandError::failed(fmt::format("invalid port {} (use 1024\u201365535)", *port)));
  }

  auto save = [&settings = context.settings, port = *port] {
    return settings.update([port](AppSettings& changed) { changed.cdp_port = port; });
  };
  if (auto saved = co_await context.runtime.run_blocking(std::move(save)); !saved) {
    co_return std::unexpected(CommandError::failed(std::move(saved.error())));
  }
  context.monitor.change_port(*port);

  const auto ensured = co_await context.launcher.ensure_codex_cdp(*port);
  // The port is already saved and in use, so a launch that fails is logged and the command still
  // succeeds.
  if (ensured) {
    log::info(log_targets::commands, "{}", *ensured);
  } else {
    log::warn(log_targets::commands, "ensure Codex on port {}: {}", *port, ensured.error());
  }
  co_return boost::json::value(*port);
}

}  // namespace tintorel::app
