/*
 * Probes the DevTools port, then chooses between leaving Codex alone, restarting it and launching
 * it.
 */
#include "launch/ensure_codex_cdp.hpp"

#include "cdp/target_list.hpp"
#include "launch/codex_identity.hpp"
#include "launch/launch_codex.hpp"
#include "launch/launch_timing.hpp"
#include "launch/restart_codex.hpp"
#include "log/log.hpp"
#include "log/targets.hpp"
#include "result.hpp"
#include "runtime/task.hpp"

#include <fmt/format.h>

namespace tintorel::launch {
Task<Result<std::string>> ensure_codex_cdp(Runtime& runtime, std::uint16_t port,
                                           std::optional<std::filesystem::path> launch_log) {
  const auto listed = co_await cdp::list_codex_targets(port, probe_budget);
  // Any error from the probe counts as no answer; its text is not passed on.
  if (listed) {
    co_return fmt::format("Codex already exposing CDP on port {}", port);
  }
  // codex_running blocks, so it goes through run_blocking. The lambda captures copies, which
  // leaves launch_log usable for the restart or launch below.
  auto check_running = [port, launch_log] { return codex_running(port, launch_log); };
  const bool running = co_await runtime.run_blocking(std::move(check_running));
  if (running) {
    log::info(log_targets::launch, "ChatGPT is running without CDP on {}; restarting with remote debugging", port);
    co_return co_await restart_codex(runtime, port, launch_log);
  }
  log::info(log_targets::launch, "Opening ChatGPT with remote debugging on port {}", port);
  co_return co_await launch_codex(runtime, port, launch_log);
}

}  // namespace tintorel::launch
