/*
 * Sets up the shared state for a single command-line run, executes commands by name on the runtime
 * and maps their outcome to output and an exit status.
 */
#include "cli/command_line_app.hpp"

#include "commands/command_bridge.hpp"
#include "http/transfers_ending.hpp"
#include "startup/startup.hpp"

#include <boost/json/serialize.hpp>

#include <cstdio>
#include <iostream>

namespace tintorel::app {

CommandLineApp::CommandLineApp() {
  AppPaths paths = AppPaths::from_system();
  const LoggingSetup logging = configure_logging(ConsoleStream::standard_error, paths);
  // The launcher copies or reads `paths` before run_setup takes it by move, and it must exist
  // before the context that is given a reference to it.
  launcher_ = std::make_unique<SystemCodexLauncher>(runtime_, paths);
  context_ = run_setup(runtime_, shell_, *launcher_, std::move(paths), logging);
}

CommandLineApp::~CommandLineApp() {
  http::end_transfers();
  // Done in the body because the members go afterwards in reverse order, context_ and launcher_
  // before runtime_.
  runtime_.shutdown();
}

int CommandLineApp::run_command(std::string_view name, const boost::json::value& arguments, PeopleForm people_form) {
  std::expected<boost::json::value, CommandError> result;
  try {
    result = wait_for(invoke(*context_, std::string(name), arguments));
  } catch (const std::exception& error) {
    // An exception that wait_for rethrows becomes an ordinary failure, so it is reported like one.
    result = std::unexpected(CommandError::failed(std::string("internal error: ") + error.what()));
  }
  if (result) {
    std::cout << (people_form != nullptr ? people_form(*result) : boost::json::serialize(*result) + '\n') << std::flush;
    return exit_success;
  }
  // A failed command and a wrongly called one end with different exit statuses.
  if (result.error().kind == CommandError::Kind::failed) return print_failure(result.error().text);
  std::cerr << result.error().text << '\n';
  return exit_usage;
}

}  // namespace tintorel::app
