#include "update/update_flow.hpp"

#include "log/log.hpp"
#include "runtime/task.hpp"

namespace tintorel::app {

Task<void> run_update_flow(AppContext&) {
  log::debug("tintorel_app_lib", "update check skipped: this build has no update service");
  co_return;
}

}  // namespace tintorel::app
