#include "commands/command_handlers.hpp"

namespace tintorel::app {

// The status the monitor stored last; this command never probes by itself.
boost::asio::awaitable<CommandResult> cdp_status(AppContext& context, const Arguments&) {
  co_return to_json(context.monitor.status());
}

}  // namespace tintorel::app
