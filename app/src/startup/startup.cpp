/*
 * Holds the start steps shared by the window and the agent: a synchronous setup that builds the
 * context, and a separate call that spawns the background task on that context's runtime.
 */
#include "startup/startup.hpp"

#include "cdp_monitor/status_monitor.hpp"
#include "log/log.hpp"
#include "logging/log_targets.hpp"
#include "runtime/task.hpp"
#include "update/update_flow.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

namespace tintorel::app {
namespace {

Task<void> background_work(AppContext& context, UpdateSettings update, std::function<bool()> followed_elsewhere) {
  http::Progress no_bar;
  co_await run_update_flow(context.runtime, std::move(update), std::move(no_bar));
  co_await run_status_monitor(context, std::move(followed_elsewhere));
}

}  // namespace

std::unique_ptr<AppContext> run_setup(Runtime& runtime, Shell& shell, CodexLauncher& launcher, AppPaths paths,
                                      const LoggingSetup& logging) {
  // A shell without a window skips this; a failure to paint is ignored, so it cannot stop the
  // start.
  if (shell.has_main_window()) (void)shell.set_background(light_background);
  log_start(logging);

  auto context = std::make_unique<AppContext>(runtime, shell, launcher, std::move(paths));
  log::debug(log_targets::program, "CDP port from settings: {}", context->monitor.port());

  // A missing themes folder is only logged, and the start goes on.
  if (auto themes = user_themes_dir(context->paths); !themes) log::warn(log_targets::program, "user themes dir: {}", themes.error());
  return context;
}

void start_background_work(AppContext& context, UpdateSettings update, std::function<bool()> followed_elsewhere) {
  // The coroutine owns `update` and `followed_elsewhere` by value, but only refers to `context`,
  // which must outlive the task.
  boost::asio::co_spawn(context.runtime.executor(),
                        background_work(context, std::move(update), std::move(followed_elsewhere)),
                        boost::asio::detached);
}

}  // namespace tintorel::app
