#include "startup/program.hpp"

#include "codex_launch/system_codex_launcher.hpp"
#include "startup/startup.hpp"
#include "shell/headless_shell.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <csignal>
#include <iostream>

namespace tintorel::app {

// This build has no window yet: the program runs its start sequence and background
// work until it is interrupted.
int run_program() {
  AppPaths paths = AppPaths::from_system();
  const LoggingSetup logging = configure_logging(ConsoleStream::standard_output, paths);
  Runtime runtime;
  HeadlessShell shell;
  SystemCodexLauncher launcher(runtime, paths);
  auto context = run_setup(runtime, shell, launcher, std::move(paths), logging);
  start_background_work(*context);

  std::cerr << "tintorel: this build has no window yet; running in the background until Ctrl-C.\n"
               "See 'tintorel --help' for the command line.\n";
  boost::asio::io_context main_loop;
  boost::asio::signal_set stop_signals(main_loop, SIGINT, SIGTERM);
  stop_signals.async_wait([&](const boost::system::error_code&, int) { main_loop.stop(); });
  main_loop.run();

  // The runtime's threads use the context and the shell: they end before those go.
  runtime.shutdown();
  return 0;
}

}  // namespace tintorel::app
