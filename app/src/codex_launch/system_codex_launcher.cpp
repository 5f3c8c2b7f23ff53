/*
 * Each request works out the log path and hands it on with the runtime and the port, returning the
 * launch function's result unchanged.
 */
#include "codex_launch/system_codex_launcher.hpp"

#include "codex_launch/launch_log_path.hpp"
#include "launch/ensure_codex_cdp.hpp"
#include "launch/restart_codex.hpp"
#include "result.hpp"
#include "runtime/task.hpp"

namespace tintorel::app {

Task<Result<std::string>> SystemCodexLauncher::ensure_codex_cdp(std::uint16_t port) {
  // Kept in the coroutine's frame, so it lasts until the awaited launch ends.
  const auto log = launch_log_path(paths_);
  co_return co_await launch::ensure_codex_cdp(runtime_, port, log);
}

Task<Result<std::string>> SystemCodexLauncher::restart_codex(std::uint16_t port) {
  const auto log = launch_log_path(paths_);
  co_return co_await launch::restart_codex(runtime_, port, log);
}

}  // namespace tintorel::app
