#include "codex_config/codex_config_paths.hpp"
#include "commands/command_handlers.hpp"
#include "diagnostics/diagnostics_report.hpp"
#include "diagnostics/report_text.hpp"
#include "runtime/task.hpp"

namespace tintorel::app {

// The diagnostics report and its plain text, which the window shows and copies.
Task<CommandResult> run_diagnostics(AppContext& context, const Arguments&) {
  auto report = co_await diagnostics_report(context);
  std::string text = report_text(report, home_folder());
  co_return boost::json::object{{"report", std::move(report)}, {"text", std::move(text)}};
}

}  // namespace tintorel::app
