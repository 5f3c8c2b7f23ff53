#pragma once

#include "runtime/task.hpp"
#include "cli/printing.hpp"
#include "codex_launch/system_codex_launcher.hpp"
#include "commands/command_error.hpp"
#include "context/app_context.hpp"
#include "logging/logging_setup.hpp"
#include "shell/headless_shell.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/json/value.hpp>

#include <memory>
#include <string>

namespace tintorel::app {

// A command-line run: logging to standard error and the log file, the settings loaded
// and the shared state created as at start, but no update check and no status monitor.
class CommandLineApp {
 public:
  CommandLineApp();
  // Stops the runtime and waits for its threads before the context they use goes.
  ~CommandLineApp();
  CommandLineApp(const CommandLineApp&) = delete;
  CommandLineApp& operator=(const CommandLineApp&) = delete;

  AppContext& context() { return *context_; }

  // Runs a task on the runtime and waits for its value; an escaping exception is
  // rethrown here.
  template <class T>
  T wait_for(Task<T> task) {
    return boost::asio::co_spawn(runtime_.executor(), std::move(task), boost::asio::use_future).get();
  }

  // Turns a command's value into the text people read.
  using PeopleForm = std::string (*)(const boost::json::value& value);

  // Runs one command exactly as the page would: the JSON value on standard output
  // (or, given `people_form`, that text), or the error text on standard error.
  // Returns the exit status.
  int run_command(std::string_view name, const boost::json::value& arguments, PeopleForm people_form = nullptr);

 private:
  Runtime runtime_;
  HeadlessShell shell_;
  std::unique_ptr<SystemCodexLauncher> launcher_;
  std::unique_ptr<AppContext> context_;
};

}  // namespace tintorel::app
