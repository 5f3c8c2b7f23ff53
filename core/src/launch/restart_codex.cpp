#include "launch/restart_codex.hpp"

#include "launch/codex_executable.hpp"
#include "launch/launch_codex.hpp"
#include "launch/launch_timing.hpp"
#include "platform/codex_processes.hpp"
#include "result.hpp"
#include "runtime/sleep.hpp"
#include "runtime/task.hpp"

namespace tintorel::launch {
namespace {

using App = std::optional<std::filesystem::path>;

Task<bool> running(Runtime& runtime, const App& app) {
  return runtime.run_blocking([app] { return platform::codex_running(app); });
}

// Lambdas handed to the blocking pool are named: g++ 12 destroys a temporary in an
// awaited expression twice.
Task<void> stop(Runtime& runtime, const App& app) {
  auto ask_to_end = [app] { platform::stop_codex(app); };
  co_await runtime.run_blocking(std::move(ask_to_end));
  co_await sleep_for(stop_settle_time);
  const auto deadline = std::chrono::steady_clock::now() + stop_wait_limit;
  while (std::chrono::steady_clock::now() < deadline) {
    const bool still_running = co_await running(runtime, app);
    if (!still_running) break;
    co_await sleep_for(stop_poll_interval);
  }
  auto kill_survivors = [app] { platform::kill_codex(app); };
  co_await runtime.run_blocking(std::move(kill_survivors));
  co_await sleep_for(stop_grace_time);
}

}  // namespace

Task<Result<std::string>> restart_codex(Runtime& runtime, std::uint16_t port,
                                        std::optional<std::filesystem::path> launch_log) {
  const auto found = co_await runtime.run_blocking(find_codex_executable);
  const App app = found ? App(*found) : std::nullopt;
  const bool was_running = co_await running(runtime, app);
  if (was_running) co_await stop(runtime, app);
  co_return co_await launch_codex(runtime, port, launch_log);
}

}  // namespace tintorel::launch
