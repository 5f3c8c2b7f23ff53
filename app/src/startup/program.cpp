#include "startup/program.hpp"

#include "codex_launch/system_codex_launcher.hpp"
#include "commands/command_bridge.hpp"
#include "flows/theme_trial.hpp"
#include "shell/gtk_shell.hpp"
#include "startup/startup.hpp"
#include "theme_catalog/builtin_themes_dir.hpp"
#include "theme_catalog/window_pictures.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <iostream>

namespace tintorel::app {
namespace {

// The page's `invoke`: each call a task of its own on the runtime.
CommandCall command_call(AppContext& context) {
  return [&context](std::string name, boost::json::value arguments, std::function<void(CallOutcome)> settle) {
    boost::asio::co_spawn(context.runtime.executor(), invoke(context, std::move(name), std::move(arguments)),
                          [settle = std::move(settle)](std::exception_ptr failure,
                                                       std::expected<boost::json::value, CommandError> outcome) {
                            if (failure) return settle(std::unexpected(std::string("the command stopped unexpectedly")));
                            if (!outcome) return settle(std::unexpected(std::move(outcome.error().text)));
                            settle(std::move(*outcome));
                          });
  };
}

}  // namespace

int run_program() {
  SystemLinkOpener links;
  return run_program(WindowOptions{.page = product_page_assets(), .links = links});
}

int run_program(WindowOptions window) {
  AppPaths paths = AppPaths::from_system();
  const LoggingSetup logging = configure_logging(ConsoleStream::standard_output, paths);
  if (!GtkShell::display_available()) {
    std::cerr << "tintorel: cannot open a display for the window; the command line works without one "
                 "(see 'tintorel --help').\n";
    return 1;
  }
  Runtime runtime;
  // The shell with its services: the link opener of `window` and the log records' way
  // to the page. The update flow starts with the background work.
  GtkShell shell(window);
  logging.page_sink->attach([&shell](std::string_view target, std::string_view level, std::string_view line) {
    shell.forward_log(target, level, line);
  });
  SystemCodexLauncher launcher(runtime, paths);
  std::unique_ptr<AppContext> context;
  const int status = shell.run([&] {
    context = run_setup(runtime, shell, launcher, std::move(paths), logging);
    shell.serve_pictures([&context = *context](std::string_view path) {
      const CatalogLibrary library{context.paths, context.settings, builtin_themes_dir(), context.summaries};
      return window_picture(library, path);
    });
    start_background_work(*context, update_settings());
    return command_call(*context);
  });
  // A theme being tried goes out of Codex's pages with the window.
  if (context) boost::asio::co_spawn(runtime.executor(), end_trial(*context, TrialEnd::stopped), boost::asio::use_future).get();
  // The runtime's threads and the logger use the context and the shell: they end, or
  // let go, before those go.
  runtime.shutdown();
  logging.page_sink->attach(nullptr);
  return status;
}

}  // namespace tintorel::app
