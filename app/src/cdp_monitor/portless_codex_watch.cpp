/*
 * Compares the monitor's latest status with the running processes and speaks up when Codex runs
 * without its DevTools port while a theme is applied. The loop keeps one watch object for its
 * whole life, because told_ must carry over from look to look. Reading settings and processes goes
 * through run_blocking, and the restart runs either inside the look or as a separate task started
 * from the notification.
 */
#include "cdp_monitor/portless_codex_watch.hpp"

#include "codex_launch/launch_log_path.hpp"
#include "launch/codex_identity.hpp"
#include "log/log.hpp"
#include "logging/log_targets.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace tintorel::app {
namespace {

Task<void> restart_with_port(AppContext& context, std::uint16_t port) {
  auto restarted = co_await context.launcher.restart_codex(port);
  if (restarted) {
    log::info(log_targets::cdp_monitor, "{}", *restarted);
  } else {
    log::warn(log_targets::cdp_monitor, "restarting Codex with its DevTools port: {}", restarted.error());
  }
}

}  // namespace

Task<void> PortlessCodexWatch::look(AppContext& context, CdpServerStatus status) {
  if (status.connected) {
    told_ = false;
    co_return;
  }
  // Takes the port by value and the context by reference, so the context must outlive the blocking
  // call.
  auto look_up = [&context, port = status.port] {
    const AppSettings settings = context.settings.load();
    const bool wanted = settings.applied_theme_id.has_value();
    // With no theme applied, && stops here and the process check is skipped.
    return std::pair(wanted && launch::codex_running(port, launch_log_path(context.paths)),
                     settings.restart_codex_to_apply);
  };
  const auto [portless, restart_allowed] = co_await context.runtime.run_blocking(std::move(look_up));
  if (!portless) {
    told_ = false;
    co_return;
  }
  if (told_) co_return;
  // Set before the restart is awaited and left set if it fails: a failed restart is logged, not
  // repeated at the next look.
  told_ = true;
  log::info(log_targets::cdp_monitor, "Codex runs without its DevTools port {}", status.port);
  if (restart_allowed) {
    notifier_.notify({portless_codex_title, "Tintorel restarts Codex with it to apply your theme.", std::nullopt});
    co_await restart_with_port(context, status.port);
    co_return;
  }
  // The action can run after this look has returned, so it captures no locals by reference and
  // starts a task of its own.
  auto restart = [&context, port = status.port] {
    boost::asio::co_spawn(context.runtime.executor(), restart_with_port(context, port), boost::asio::detached);
  };
  notifier_.notify({portless_codex_title, "Your theme reaches Codex once it is restarted with the port.",
                    Notification::Action{"Restart Codex", std::move(restart)}});
}

Task<void> run_portless_codex_watch(AppContext& context, Notifier& notifier) {
  PortlessCodexWatch watch(notifier);
  boost::asio::steady_timer pause(co_await boost::asio::this_coro::executor);
  while (true) {
    pause.expires_after(portless_look_period);
    // as_tuple delivers a wait error as a value, so it cannot throw out of the loop.
    co_await pause.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
    co_await watch.look(context, context.monitor.status());
  }
}

}  // namespace tintorel::app
