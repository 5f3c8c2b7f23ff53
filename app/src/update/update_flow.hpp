#pragma once

#include "runtime/task.hpp"
#include "context/app_context.hpp"

#include <boost/asio/awaitable.hpp>

namespace tintorel::app {

// Checks for, downloads and installs an update of the program; runs to its end
// whatever the outcome, and only then does the status monitor start.
Task<void> run_update_flow(AppContext& context);

}  // namespace tintorel::app
