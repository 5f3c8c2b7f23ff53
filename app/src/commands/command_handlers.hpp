#pragma once

#include "commands/arguments.hpp"
#include "commands/command_error.hpp"
#include "context/app_context.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>

#include <expected>

namespace tintorel::app {

using CommandResult = std::expected<boost::json::value, CommandError>;

inline constexpr std::string_view commands_log_target = "tintorel_app_lib::commands";

boost::asio::awaitable<CommandResult> get_cdp_port(AppContext& context, const Arguments& arguments);
boost::asio::awaitable<CommandResult> set_cdp_port(AppContext& context, const Arguments& arguments);
boost::asio::awaitable<CommandResult> cdp_status(AppContext& context, const Arguments& arguments);
boost::asio::awaitable<CommandResult> set_window_appearance(AppContext& context, const Arguments& arguments);
boost::asio::awaitable<CommandResult> retrieve_local_theme_list(AppContext& context, const Arguments& arguments);
boost::asio::awaitable<CommandResult> install_theme(AppContext& context, const Arguments& arguments);
boost::asio::awaitable<CommandResult> delete_theme(AppContext& context, const Arguments& arguments);

}  // namespace tintorel::app
