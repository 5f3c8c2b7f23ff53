/*
 * Probes Codex's DevTools port in an endless loop and passes each status to a callback, which
 * stores it and then emits it to the shell. The theme follower is spawned first as a detached
 * task, so its slow work does not delay the probes. The two meet in context.monitor, which this
 * side writes and the follower reads.
 */
#include "cdp_monitor/status_monitor.hpp"

#include "cdp_monitor/status_probe.hpp"
#include "cdp_monitor/theme_follower.hpp"
#include "log/log.hpp"
#include "logging/log_targets.hpp"
#include "runtime/task.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace tintorel::app {
Task<void> probe_forever(AppContext& context,
                                           std::function<Task<void>(CdpServerStatus)> report) {
  boost::asio::steady_timer pause(co_await boost::asio::this_coro::executor);
  while (true) {
    CdpServerStatus status = co_await probe_status(context.monitor.port());
    co_await report(std::move(status));
    // Counted from the end of the report, so the time of the probe and the report adds to the
    // period.
    pause.expires_after(monitor_period);
    co_await pause.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
  }
}

Task<void> run_status_monitor(AppContext& context, std::function<bool()> followed_elsewhere) {
  log::info(log_targets::cdp_monitor, "CDP monitor started");
  boost::asio::co_spawn(context.runtime.executor(), run_theme_follower(context, std::move(followed_elsewhere)),
                        boost::asio::detached);
  co_await probe_forever(context, [&context](CdpServerStatus status) -> Task<void> {
    // Stored before the emit, so a failed delivery still leaves the new status for other readers.
    context.monitor.set_status(status);
    // A status the window cannot take is dropped; the next probe brings another.
    try {
      context.shell.emit("cdp-status", to_json(status));
    } catch (const std::exception& error) {
      log::debug(log_targets::cdp_monitor, "cdp-status not delivered: {}", error.what());
    }
    co_return;
  });
}

}  // namespace tintorel::app
