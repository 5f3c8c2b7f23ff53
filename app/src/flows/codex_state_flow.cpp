/*
 * Tells how Codex stands, or gets it to answer on its DevTools port. Both functions read the
 * monitor's port once and keep that value, so one result never mixes two ports.
 */
#include "flows/codex_state_flow.hpp"

#include "cdp/target_list.hpp"
#include "codex_launch/launch_log_path.hpp"
#include "launch/codex_executable.hpp"
#include "launch/codex_identity.hpp"
#include "launch/launch_timing.hpp"

#include <fmt/format.h>

namespace tintorel::app {

Task<CodexState> codex_state(AppContext& context) {
  const std::uint16_t port = context.monitor.port();
  // Both lookups share one blocking job, and its pair is unpacked below.
  auto look = [&context, port] {
    return std::pair(launch::find_codex_executable(), launch::codex_running(port, launch_log_path(context.paths)));
  };
  auto [executable, running] = co_await context.runtime.run_blocking(std::move(look));
  auto listed = co_await cdp::list_codex_targets(port, launch::probe_budget);
  // A failed listing is a finding, not a failure: its error goes into `pages` and the other fields
  // are still returned.
  Result<std::size_t> pages = listed ? Result<std::size_t>(listed->size()) : std::unexpected(listed.error());
  co_return CodexState{std::move(executable), running, port, std::move(pages)};
}

Task<Result<std::string>> start_codex(AppContext& context, StepReporter report) {
  const std::uint16_t port = context.monitor.port();
  report.step(fmt::format("Making sure Codex answers on port {}; starting it can take a while...", port));
  co_return co_await context.launcher.ensure_codex_cdp(port);
}

}  // namespace tintorel::app
