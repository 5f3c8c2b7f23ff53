/*
 * Gathers the diagnostics report and prints it on standard output, as text for people or as one
 * line of JSON. The exit status is success whatever the report tells; words other than a single
 * --json give a usage error before the app is set up.
 */
#include "cli/doctor_subcommand.hpp"

#include "cli/command_line_app.hpp"
#include "cli/output_form.hpp"
#include "cli/printing.hpp"
#include "codex_config/codex_config_paths.hpp"
#include "diagnostics/diagnostics_report.hpp"
#include "diagnostics/report_text.hpp"

#include <boost/json/serialize.hpp>

#include <iostream>

namespace tintorel::app {

int doctor_subcommand(std::span<const std::string_view> words) {
  const bool json_asked = words.size() == 1 && words[0] == "--json";
  if (!words.empty() && !json_asked) return usage("doctor [--json]");
  CommandLineApp app;
  const auto report = app.wait_for(diagnostics_report(app.context()));
  if (output_form(json_asked) == OutputForm::people) {
    std::cout << report_text(report, home_folder()) << std::flush;
  } else {
    std::cout << boost::json::serialize(report) << '\n' << std::flush;
  }
  return exit_success;
}

}  // namespace tintorel::app
