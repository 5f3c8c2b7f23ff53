#pragma once

#include "context/app_context.hpp"
#include "shell/command_call.hpp"

namespace tintorel::app {

// The page's `invoke`: each call a task of its own on the runtime.
CommandCall page_commands(AppContext& context);

}  // namespace tintorel::app
