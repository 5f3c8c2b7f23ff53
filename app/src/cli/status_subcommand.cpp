/*
 * Prints Codex's status once, or on each change with --watch. The form is chosen once, before the
 * first probe, and both paths print through the same function.
 */
#include "cli/status_subcommand.hpp"

#include "cli/command_line_app.hpp"
#include "cli/output_form.hpp"
#include "cli/printing.hpp"
#include "cli/status_sentence.hpp"
#include "flows/codex_status_flow.hpp"

#include <boost/json/serialize.hpp>

#include <iostream>

namespace tintorel::app {
namespace {

void print(const CdpServerStatus& status, OutputForm form) {
  if (form == OutputForm::people) {
    // Flushed after each status, so that with --watch a reader on a pipe gets a change when it
    // comes.
    std::cout << status_sentence(status) << std::flush;
  } else {
    std::cout << boost::json::serialize(to_json(status)) << '\n' << std::flush;
  }
}

}  // namespace

int status_subcommand(std::span<const std::string_view> words) {
  bool watch = false, json_asked = false;
  for (std::string_view word : words) {
    // The flags may come in either order, but a repeated one fails its test and ends in the usage
    // error.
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
  if (!watch) {
    print(app.wait_for(codex_status(app.context())), form);
    return exit_success;
  }
  app.wait_for(watch_codex_status(app.context(), [form](const CdpServerStatus& status) { print(status, form); }));
  return exit_success;
}

}  // namespace tintorel::app
