/*
 * Starts the program with its WebView2 window and takes it down again. The shell is built first,
 * then the window instance is claimed and log records are routed to the page; the remaining
 * services are made inside the setup callback, once the web view exists. After the message loop
 * ends, the theme trial is stopped while the runtime still runs, and only then is the runtime shut
 * down.
 */
#include "startup/program.hpp"

#include "codex_launch/system_codex_launcher.hpp"
#include "flows/theme_trial.hpp"
#include "library/builtin_themes_dir.hpp"
#include "log/log.hpp"
#include "logging/log_targets.hpp"
#include "shell/webview2/webview2_shell.hpp"
#include "startup/page_commands.hpp"
#include "startup/startup.hpp"
#include "startup/window_instance.hpp"
#include "state/single_instance.hpp"
#include "theme_catalog/window_pictures.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <iostream>

namespace tintorel::app {

int run_program() {
  SystemLinkOpener links;
  return run_program(WindowOptions{.page = product_page_assets(), .links = links, .automation = false, .agent_program = {}});
}

int run_program(WindowOptions window) {
  AppPaths paths = AppPaths::from_system();
  const LoggingSetup logging = configure_logging(ConsoleStream::standard_output, paths);
  // Checked before the shell is built, which dereferences this path for its data folder.
  if (!paths.local_data) {
    std::cerr << "tintorel: the window keeps its web view's data in the local application data folder: "
              << paths.local_data.error() << '\n';
    return 1;
  }
  Runtime runtime;
  MessageBoxNotice notice;
  WebView2Shell shell(window, notice, *paths.local_data / "WebView2");
  // The claim's callback needs the shell, so the shell exists first; a request that arrives before
  // the window opens does nothing.
  const WindowClaim claim = claim_window(runtime, paths, [&shell] { shell.present(); });
  if (claim.exit_status) return *claim.exit_status;
  logging.page_sink->attach([&shell](std::string_view target, std::string_view level, std::string_view line) {
    shell.forward_log(target, level, line);
  });
  SystemCodexLauncher launcher(runtime, paths);
  // Stays null when the window fails before setup is called, hence the test after the loop.
  std::unique_ptr<AppContext> context;
  const int status = shell.run([&] {
    context = run_setup(runtime, shell, launcher, std::move(paths), logging);
    // Binds a reference to the AppContext itself, not to the unique_ptr that owns it.
    shell.serve_pictures([&context = *context](std::string_view path) {
      const CatalogLibrary library{context.paths, context.settings, builtin_themes_dir(), context.summaries};
      return window_picture(library, path);
    });
    start_background_work(*context, update_settings());
    return page_commands(*context);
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
