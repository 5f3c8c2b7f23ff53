/*
 * Declares the handlers that the command table points to, all with one signature so that they fit
 * the same function pointer. A handler reads what it needs from its arguments, works through the
 * context and gives back a JSON value or an error. Both parameters are references, so they have to
 * outlive the task, which invoke ensures for the arguments by awaiting it.
 */
#pragma once

#include "commands/arguments.hpp"
#include "commands/command_error.hpp"
#include "context/app_context.hpp"
#include "logging/log_targets.hpp"
#include "runtime/task.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>

#include <expected>

namespace tintorel::app {

using CommandResult = std::expected<boost::json::value, CommandError>;

Task<CommandResult> get_cdp_port(AppContext& context, const Arguments& arguments);
// Can take as long as bringing up Codex does, since the answer waits for the launcher.
Task<CommandResult> set_cdp_port(AppContext& context, const Arguments& arguments);
Task<CommandResult> cdp_status(AppContext& context, const Arguments& arguments);
Task<CommandResult> run_diagnostics(AppContext& context, const Arguments& arguments);
Task<CommandResult> set_window_appearance(AppContext& context, const Arguments& arguments);
Task<CommandResult> retrieve_local_theme_list(AppContext& context, const Arguments& arguments);
Task<CommandResult> install_theme(AppContext& context, const Arguments& arguments);
Task<CommandResult> delete_theme(AppContext& context, const Arguments& arguments);
Task<CommandResult> fetch_remote_theme_catalog(AppContext& context, const Arguments& arguments);
Task<CommandResult> resolve_cached_image(AppContext& context, const Arguments& arguments);
Task<CommandResult> download_theme(AppContext& context, const Arguments& arguments);
Task<CommandResult> apply_theme(AppContext& context, const Arguments& arguments);
Task<CommandResult> restore_theme(AppContext& context, const Arguments& arguments);
Task<CommandResult> try_theme(AppContext& context, const Arguments& arguments);
Task<CommandResult> stop_try(AppContext& context, const Arguments& arguments);
// Answers false, not an error, when the backup path is unknown or holds no regular file.
Task<CommandResult> has_config_backup(AppContext& context, const Arguments& arguments);
Task<CommandResult> get_background_settings(AppContext& context, const Arguments& arguments);
Task<CommandResult> set_background_settings(AppContext& context, const Arguments& arguments);

}  // namespace tintorel::app
