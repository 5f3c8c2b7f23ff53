/*
 * Makes the function that runs the page's commands: each call becomes a coroutine on the runtime,
 * and its completion handler passes the result or an error text to `settle`.
 */
#include "startup/page_commands.hpp"

#include "commands/command_bridge.hpp"

#include <boost/asio/co_spawn.hpp>

namespace tintorel::app {

CommandCall page_commands(AppContext& context) {
  return [&context](std::string name, boost::json::value arguments, std::function<void(CallOutcome)> settle) {
    boost::asio::co_spawn(context.runtime.executor(), invoke(context, std::move(name), std::move(arguments)),
                          [settle = std::move(settle)](std::exception_ptr failure,
                                                       std::expected<boost::json::value, CommandError> outcome) {
                            // Looked at first: after an exception `outcome` is only a default
                            // value, a null result that would pass for success.
                            if (failure) return settle(std::unexpected(std::string("the command stopped unexpectedly")));
                            if (!outcome) return settle(std::unexpected(std::move(outcome.error().text)));
                            settle(std::move(*outcome));
                          });
  };
}

}  // namespace tintorel::app
