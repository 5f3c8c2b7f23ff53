#include "commands/command_handlers.hpp"

#include "runtime/task.hpp"

namespace tintorel::app {

// The status the monitor stored last; this command never probes by itself.
Task<CommandResult> cdp_status(AppContext& context, const Arguments&) {
  co_return to_json(context.monitor.status());
}

}  // namespace tintorel::app
