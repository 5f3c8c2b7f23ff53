/*
 * Probes the DevTools status on the context's monitor port, either once or as an endless stream
 * reduced to its changes.
 */
#include "flows/codex_status_flow.hpp"

#include "cdp_monitor/status_monitor.hpp"
#include "cdp_monitor/status_probe.hpp"

#include <optional>

namespace tintorel::app {

Task<CdpServerStatus> codex_status(AppContext& context) { return probe_status(context.monitor.port()); }

Task<void> watch_codex_status(AppContext& context, std::function<void(const CdpServerStatus&)> changed) {
  std::optional<CdpServerStatus> last;
  co_await probe_forever(context, [&last, &changed](CdpServerStatus status) -> Task<void> {
    // An empty optional differs from any status, so the first probe gets through without a flag.
    if (status != last) changed(status);
    last = std::move(status);
    co_return;
  });
}

}  // namespace tintorel::app
