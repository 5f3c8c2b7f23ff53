/*
 * Starts Codex with a DevTools port and reports success once that endpoint has answered. The order
 * of the steps matters: the port must be free, the executable found and launchable, and the output
 * opened and headed before the process starts and its endpoint is polled. A failure at one of
 * these steps ends the sequence with its own message. Finding and starting the executable go
 * through the runtime's run_blocking, while the waits between checks are coroutine sleeps.
 */
#include "launch/launch_codex.hpp"

#include "cdp/target_list.hpp"
#include "launch/codex_executable.hpp"
#include "launch/launch_log.hpp"
#include "launch/launch_timing.hpp"
#include "log/log.hpp"
#include "log/targets.hpp"
#include "platform/append_file.hpp"
#include "platform/codex_processes.hpp"
#include "platform/detached_process.hpp"
#include "platform/launchable_file.hpp"
#include "platform/port_in_use.hpp"
#include "platform/private_folders.hpp"
#include "result.hpp"
#include "runtime/sleep.hpp"
#include "runtime/task.hpp"

#include <fmt/format.h>

#include <mutex>

namespace tintorel::launch {
namespace {

// Gives a process that is just ending time to release the port: up to 20 checks 250 ms apart,
// about 5 s in all. A free port ends the loop at once.
Task<bool> port_stays_busy(std::uint16_t port) {
  for (int check = 0; check < port_free_checks && platform::port_in_use(port); ++check) {
    co_await sleep_for(port_check_interval);
  }
  // Checks afresh, because the port may have become free during the loop's last sleep.
  co_return platform::port_in_use(port);
}

// Where Codex's output goes: the launch log, opened for appending after its private
// folders are made, or the null device when there is no log.
Result<platform::AppendFile> open_output(const std::optional<std::filesystem::path>& log_path) {
  if (!log_path) return platform::AppendFile::null_device();
  platform::create_private_folders(log_path->parent_path());
  return platform::AppendFile::open(*log_path);
}

// Opens the log, writes the header and starts Codex writing to it. Blocking.
Result<void> start_logged(std::uint16_t port, const std::filesystem::path& executable,
                          const std::optional<std::filesystem::path>& log_path) {
  auto output = open_output(log_path);
  if (!output) return std::unexpected("open launch log: " + output.error());
  // start_detached takes two outputs, so the log is opened once and its handle duplicated.
  auto errors = output->duplicate();
  if (!errors) return std::unexpected("clone launch log: " + errors.error());
  // Written before the start, so the header precedes whatever this Codex writes.
  output->write(launch_header(port, executable));
  const auto started = platform::start_detached(executable, codex_cdp_switches(port), *output, *errors);
  if (!started) {
    return std::unexpected(fmt::format("failed to launch ChatGPT ({}): {}", executable.string(), started.error()));
  }
  // The record lives beside the log, so without a log path none is kept.
  if (log_path) platform::record_launched_codex(*started, launch_record_path(*log_path));
  return {};
}

// Said once in the program's log rather than at every launch.
void tell_there_is_no_launch_log() {
  static std::once_flag told;
  std::call_once(told, [] {
    log::warn(log_targets::launch, "no home folder for {}: Codex's output is not kept", launch_log_name);
  });
}

// When every attempt fails, the pauses alone take 90 x 400 ms = 36 s, and each listing can add up
// to its own budget. A listing that succeeds is enough; its targets are not looked at.
Task<bool> endpoint_answers(std::uint16_t port) {
  for (int attempt = 0; attempt < endpoint_attempts; ++attempt) {
    const auto listed = co_await cdp::list_codex_targets(port, endpoint_attempt_budget);
    if (listed) co_return true;
    co_await sleep_for(endpoint_retry_pause);
  }
  co_return false;
}

}  // namespace

Task<Result<std::string>> launch_codex(Runtime& runtime, std::uint16_t port,
                                       std::optional<std::filesystem::path> launch_log) {
  if (co_await port_stays_busy(port)) {
    co_return std::unexpected(fmt::format("port {} is already in use by another process", port));
  }
  const auto executable = co_await runtime.run_blocking(find_codex_executable);
  if (!executable) co_return std::unexpected(executable.error());
  if (!platform::is_launchable_file(*executable)) {
    co_return std::unexpected(fmt::format("ChatGPT executable missing: {}", executable->string()));
  }

  // Resolved once, so the file written to and the one named in the timeout message are the same.
  const std::optional<std::filesystem::path> log_path = launch_log_or_fallback(launch_log);
  if (!log_path) tell_there_is_no_launch_log();
  // Holds copies of its arguments, which start_logged then takes by reference from the lambda.
  auto start = [port, executable = *executable, log_path] { return start_logged(port, executable, log_path); };
  if (auto started = co_await runtime.run_blocking(std::move(start)); !started) {
    co_return std::unexpected(started.error());
  }

  if (!co_await endpoint_answers(port)) {
    const std::string see = log_path ? fmt::format(" (see {})", log_path->string()) : std::string();
    co_return std::unexpected(fmt::format("ChatGPT launched but CDP on port {} not ready within ~35s{}", port, see));
  }
  co_await sleep_for(ready_settle_time);
  co_return fmt::format("Launched ChatGPT with --remote-debugging-port={}", port);
}

// The loopback address keeps the endpoint unreachable from other machines.
std::vector<std::string> codex_cdp_switches(std::uint16_t port) {
  return {"--remote-debugging-address=127.0.0.1", fmt::format("--remote-debugging-port={}", port)};
}

}  // namespace tintorel::launch
