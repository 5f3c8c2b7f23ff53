#pragma once

#include "http/http_get.hpp"
#include "runtime/runtime.hpp"
#include "runtime/task.hpp"
#include "update/update_settings.hpp"

namespace tintorel::app {

enum class UpdateOutcome { up_to_date, installed, failed };

// Checks for, downloads and installs an update of the program, leaving a trail of
// "updater: …" log records; runs to its end whatever the outcome and never restarts
// the program. `progress` (may be empty) hears the bytes received so far after each
// chunk, for a progress bar.
Task<UpdateOutcome> run_update_flow(Runtime& runtime, UpdateSettings settings, http::Progress progress);

}  // namespace tintorel::app
