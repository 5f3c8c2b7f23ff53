/*
 * Runs the window's theme commands by handing their arguments to the apply, restore and trial
 * flows. Arguments are checked before a flow starts, and a flow's error comes back as
 * CommandError::failed. The apply, restore and try runs get a reporter labelled with their kind of
 * work, so their progress events can be told apart.
 */
#include "commands/command_handlers.hpp"
#include "commands/work_events.hpp"
#include "flows/apply_theme_flow.hpp"
#include "flows/restore_theme_flow.hpp"
#include "flows/theme_trial.hpp"
#include "runtime/task.hpp"

namespace tintorel::app {

Task<CommandResult> apply_theme(AppContext& context, const Arguments& arguments) {
  auto theme_id = arguments.required<std::string>("theme_id");
  if (!theme_id) co_return std::unexpected(theme_id.error());
  auto theme_url = arguments.optional<std::string>("theme_url");
  if (!theme_url) co_return std::unexpected(theme_url.error());

  const auto applied = co_await apply_theme_flow(context, std::move(*theme_id), std::move(*theme_url),
                                                 work_events(context.shell, "apply"));
  if (!applied) co_return std::unexpected(CommandError::failed(applied.error()));
  co_return boost::json::value(true);
}

Task<CommandResult> restore_theme(AppContext& context, const Arguments&) {
  const auto restored = co_await restore_theme_flow(context, work_events(context.shell, "restore"));
  if (!restored) co_return std::unexpected(CommandError::failed(restored.error()));
  co_return boost::json::value(true);
}

Task<CommandResult> try_theme(AppContext& context, const Arguments& arguments) {
  auto theme_id = arguments.optional<std::string>("theme_id");
  if (!theme_id) co_return std::unexpected(theme_id.error());
  auto theme_url = arguments.optional<std::string>("theme_url");
  if (!theme_url) co_return std::unexpected(theme_url.error());
  // Equal means both were given or both left out, and either is refused. Past this check exactly
  // one holds a value, which lets the choice below dereference theme_url without testing it.
  if (theme_id->has_value() == theme_url->has_value()) {
    co_return std::unexpected(
        CommandError::refused("command `try_theme` takes exactly one of `theme_id` and `theme_url`"));
  }
  // The test asks whether an id was given, not whether its text is empty: with only theme_url set,
  // *theme_id is an empty optional and the theme comes from the catalog.
  TrialTheme theme = *theme_id ? TrialTheme{TrialTheme::From::library, std::move(**theme_id)}
                               : TrialTheme{TrialTheme::From::catalog, std::move(**theme_url)};
  const auto seconds = co_await start_trial(context, std::move(theme), work_events(context.shell, "try"));
  if (!seconds) co_return std::unexpected(CommandError::failed(seconds.error()));
  co_return boost::json::object{{"seconds", seconds->count()}};
}

Task<CommandResult> stop_try(AppContext& context, const Arguments&) {
  co_await end_trial(context, TrialEnd::stopped);
  co_return boost::json::value(true);
}

}  // namespace tintorel::app
