#include "startup/program.hpp"

#include "codex_launch/system_codex_launcher.hpp"
#include "desktop_entries/background_entries.hpp"
#include "flows/theme_trial.hpp"
#include "http/transfers_ending.hpp"
#include "log/log.hpp"
#include "logging/log_targets.hpp"
#include "platform/detached_process.hpp"
#include "platform/executable.hpp"
#include "shell/window_shell.hpp"
#include "state/single_instance.hpp"
#include "startup/page_commands.hpp"
#include "startup/startup.hpp"
#include "startup/window_instance.hpp"
#include "library/builtin_themes_dir.hpp"
#include "theme_catalog/window_pictures.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <iostream>

namespace tintorel::app {
namespace {

// With the settings asking for it (they do by default), the agent keeps Codex themed
// from now on, also once the window has closed: it runs on its own, outliving this
// process, and the login entry starts it at the next login (written at every start:
// the program may have moved since).
void start_agent_if_wanted(AppContext& context, const std::filesystem::path& agent_program) {
  if (agent_program.empty() || !context.settings.load().keep_themed_when_closed) return;
  if (auto entry = set_agent_autostart(true, agent_program); !entry) {
    log::warn(log_targets::program, "login entry of the agent: {}", entry.error());
  }
  if (instance_running(context.paths, InstanceRole::agent)) return;
  // Its records go to the log file; its console to nowhere.
  auto output = platform::AppendFile::null_device();
  auto errors = platform::AppendFile::null_device();
  if (!output || !errors) return;
  auto started = platform::start_detached(agent_program, {"agent"}, *output, *errors);
  if (!started) {
    log::warn(log_targets::program, "starting the agent: {}", started.error());
    return;
  }
  log::info(log_targets::program, "agent started (pid {}) to keep Codex themed once the window closes", *started);
}

}  // namespace

int run_program() {
  SystemLinkOpener links;
  const auto program = platform::executable_file();
  return run_program(
      WindowOptions{.page = product_page_assets(), .links = links, .agent_program = program.value_or("")});
}

int run_program(WindowOptions window) {
  AppPaths paths = AppPaths::from_system();
  const LoggingSetup logging = configure_logging(ConsoleStream::standard_output, paths);
  // The shell with its services: the link opener of `window` and the log records' way
  // to the page. The update flow starts with the background work.
  const auto made = make_window_shell(window, paths);
  if (!made) {
    std::cerr << "tintorel: " << made.error() << '\n';
    return 1;
  }
  WindowShell& shell = **made;
  Runtime runtime;
  const WindowClaim claim = claim_window(runtime, paths, [&shell] { shell.present(); });
  if (claim.exit_status) return *claim.exit_status;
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
    start_agent_if_wanted(*context, window.agent_program);
    start_background_work(*context, update_settings(),
                          [&paths = context->paths] { return instance_running(paths, InstanceRole::agent); });
    return page_commands(*context);
  });
  // A theme being tried goes out of Codex's pages with the window.
  if (context) boost::asio::co_spawn(runtime.executor(), end_trial(*context, TrialEnd::stopped), boost::asio::use_future).get();
  // The runtime's threads and the logger use the context and the shell: they end, or
  // let go, before those go; a transfer in flight does not keep them.
  http::end_transfers();
  runtime.shutdown();
  logging.page_sink->attach(nullptr);
  return status;
}

}  // namespace tintorel::app
