#pragma once

#include "context/app_context.hpp"
#include "logging/logging_setup.hpp"
#include "update/update_settings.hpp"

#include <functional>
#include <memory>

namespace tintorel::app {

// The setup routine, run once when the window exists (or at once on the command
// line): paints the window, logs the start, loads the settings into the shared state
// and makes sure the user themes folder exists.
std::unique_ptr<AppContext> run_setup(Runtime& runtime, Shell& shell, CodexLauncher& launcher, AppPaths paths,
                                      const LoggingSetup& logging);

// Spawns the one background task: the update flow with `update` to its end, then the
// status monitor for the rest of the process, whose theme follower rests while
// `followed_elsewhere` (if given) says another process follows. The command line does
// not call this.
void start_background_work(AppContext& context, UpdateSettings update, std::function<bool()> followed_elsewhere = {});

}  // namespace tintorel::app
