#include "cdp_monitor/status_monitor.hpp"

namespace tintorel::app {

// The DevTools client is not part of this build yet: the status stays at its initial value.
boost::asio::awaitable<void> run_status_monitor(AppContext&) { co_return; }

}  // namespace tintorel::app
