#include "cdp_monitor/status_probe.hpp"

#include "cdp/target_list.hpp"
#include "runtime/task.hpp"

namespace tintorel::app {
namespace {

// A probe ends within this time even when Codex is absent or stalls: about 3.2 s
// between two probes at most, with the monitor's 2 s pause.
constexpr std::chrono::milliseconds probe_timeout{1200};

}  // namespace

Task<CdpServerStatus> probe_status(std::uint16_t port) {
  auto targets = co_await cdp::list_codex_targets(port, probe_timeout);
  if (!targets) co_return CdpServerStatus{.connected = false, .port = port, .targets = {}, .message = targets.error()};

  CdpServerStatus status{.connected = true, .port = port, .targets = {}, .message = "Codex CDP reachable"};
  for (cdp::CdpTarget& target : *targets) {
    status.targets.push_back({std::move(target.id), std::move(target.title), std::move(target.url)});
  }
  co_return status;
}

}  // namespace tintorel::app
