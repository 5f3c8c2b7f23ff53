#include "cli/status_subcommand.hpp"

#include "cdp_monitor/status_monitor.hpp"
#include "cdp_monitor/status_probe.hpp"
#include "cli/command_line_app.hpp"
#include "cli/output_form.hpp"
#include "cli/status_sentence.hpp"
#include "cli/usage_error.hpp"
#include "runtime/task.hpp"

#include <boost/json/serialize.hpp>

#include <iostream>
#include <optional>

namespace tintorel::app {
namespace {

void print(const CdpServerStatus& status, OutputForm form) {
  if (form == OutputForm::people) {
    std::cout << status_sentence(status) << std::flush;
  } else {
    std::cout << boost::json::serialize(to_json(status)) << '\n' << std::flush;
  }
}

}  // namespace

int status_subcommand(std::span<const std::string_view> words) {
  bool watch = false, json_asked = false;
  for (std::string_view word : words) {
    if (word == "--watch" && !watch) {
      watch = true;
    } else if (word == "--json" && !json_asked) {
      json_asked = true;
    } else {
      return usage("status [--watch] [--json]");
    }
  }
  const OutputForm form = output_form(json_asked);
  CommandLineApp app;
  AppContext& context = app.context();
  if (!watch) {
    print(app.wait_for(probe_status(context.monitor.port())), form);
    return exit_success;
  }
  std::optional<CdpServerStatus> last;
  app.wait_for(probe_forever(context, [&last, form](CdpServerStatus status) -> Task<void> {
    if (status != last) print(status, form);
    last = std::move(status);
    co_return;
  }));
  return exit_success;
}

}  // namespace tintorel::app
