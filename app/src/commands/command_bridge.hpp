#pragma once

#include "runtime/task.hpp"
#include "commands/command_error.hpp"
#include "context/app_context.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>

#include <expected>
#include <span>
#include <string_view>

namespace tintorel::app {

// The one entry point of every command, for the window, the command line and tests
// alike: a command name and its JSON argument object in, a JSON value or an error out.
// Arguments are checked before the command runs; several calls may run at once.
// The call owns its name and arguments: the caller's copies may go before it ends.
Task<std::expected<boost::json::value, CommandError>> invoke(AppContext& context, std::string name,
                                                                              boost::json::value arguments);

// The command names, in the order of the command table.
std::span<const std::string_view> command_names();

}  // namespace tintorel::app
