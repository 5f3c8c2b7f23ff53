#include "commands/apply_theme_flow.hpp"
#include "commands/command_handlers.hpp"
#include "commands/restore_theme_flow.hpp"
#include "runtime/task.hpp"

namespace tintorel::app {

Task<CommandResult> apply_theme(AppContext& context, const Arguments& arguments) {
  auto theme_id = arguments.required<std::string>("theme_id");
  if (!theme_id) co_return std::unexpected(theme_id.error());
  auto theme_url = arguments.optional<std::string>("theme_url");
  if (!theme_url) co_return std::unexpected(theme_url.error());

  const auto applied = co_await apply_theme_flow(context, std::move(*theme_id), std::move(*theme_url));
  if (!applied) co_return std::unexpected(CommandError::failed(applied.error()));
  co_return boost::json::value(true);
}

Task<CommandResult> restore_theme(AppContext& context, const Arguments&) {
  const auto restored = co_await restore_theme_flow(context);
  if (!restored) co_return std::unexpected(CommandError::failed(restored.error()));
  co_return boost::json::value(true);
}

}  // namespace tintorel::app
