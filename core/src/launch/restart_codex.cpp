/*
 * Ends a running Codex and then hands over to launch_codex, whose answer is returned unchanged.
 * One identity, worked out first, serves the running check, the request to end and the final kill,
 * so all three aim at the same processes.
 */
#include "launch/restart_codex.hpp"

#include "launch/codex_identity.hpp"
#include "launch/launch_codex.hpp"
#include "launch/launch_timing.hpp"
#include "platform/codex_processes.hpp"
#include "result.hpp"
#include "runtime/poll.hpp"
#include "runtime/sleep.hpp"
#include "runtime/task.hpp"

namespace tintorel::launch {
namespace {

using platform::CodexIdentity;

// The lambda copies the identity, so the blocking work does not depend on the caller's reference.
Task<bool> running(Runtime& runtime, const CodexIdentity& codex) {
  return runtime.run_blocking([codex] { return platform::codex_running(codex); });
}

// Lambdas handed to the blocking pool are named: g++ 12 destroys a temporary in an
// awaited expression twice.
Task<void> stop(Runtime& runtime, const CodexIdentity& codex) {
  auto ask_to_end = [codex] { platform::stop_codex(codex); };
  co_await runtime.run_blocking(std::move(ask_to_end));
  co_await sleep_for(stop_settle_time);
  auto ended = [&](std::chrono::milliseconds) -> Task<Look<void>> {
    const bool still_running = co_await running(runtime, codex);
    if (still_running) co_return std::unexpected(KeepWaiting{"Codex still runs"});
    co_return Look<void>();
  };
  // The result is dropped on purpose: running out of the 15 s is no error here, since the kill
  // below follows either way.
  co_await poll(stop_wait_limit, stop_poll_interval, std::move(ended));
  auto kill_survivors = [codex] { platform::kill_codex(codex); };
  co_await runtime.run_blocking(std::move(kill_survivors));
  co_await sleep_for(stop_grace_time);
}

}  // namespace

Task<Result<std::string>> restart_codex(Runtime& runtime, std::uint16_t port,
                                        std::optional<std::filesystem::path> launch_log) {
  auto identify = [port, launch_log] { return codex_identity(port, launch_log); };
  const CodexIdentity codex = co_await runtime.run_blocking(std::move(identify));
  const bool was_running = co_await running(runtime, codex);
  // With nothing running, the settle and grace waits are skipped too.
  if (was_running) co_await stop(runtime, codex);
  co_return co_await launch_codex(runtime, port, launch_log);
}

}  // namespace tintorel::launch
