/*
 * Runs the agent process and, from a second process, ends it. The run claims the agent instance,
 * builds the context over a headless shell, spawns two detached tasks on the runtime and then
 * blocks its own thread until a stop is asked for. The stopping side sends a request to the
 * claimed instance, whose callback turns it into that same stop, and then polls until the claim is
 * gone.
 */
#include "startup/agent.hpp"

#include "cdp_monitor/portless_codex_watch.hpp"
#include "cdp_monitor/status_monitor.hpp"
#include "codex_launch/system_codex_launcher.hpp"
#include "http/transfers_ending.hpp"
#include "log/log.hpp"
#include "logging/log_targets.hpp"
#include "platform/stop_request.hpp"
#include "runtime/poll.hpp"
#include "shell/desktop_notifier.hpp"
#include "shell/headless_shell.hpp"
#include "state/single_instance.hpp"
#include "startup/startup.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <chrono>
#include <iostream>

namespace tintorel::app {
namespace {

using namespace std::chrono_literals;

}  // namespace

int run_agent() {
  AppPaths paths = AppPaths::from_system();
  const LoggingSetup logging = configure_logging(ConsoleStream::standard_output, paths);
  // Done before the claim, since its callback may ask for a stop as soon as another process can
  // reach it.
  platform::prepare_stop_requests();

  Runtime runtime;
  auto instance = SingleInstance::claim(runtime, paths, InstanceRole::agent, [](std::string_view request) {
    if (request == agent_stop_request) platform::request_stop();
  });
  if (!instance) {
    std::cerr << "tintorel agent: " << instance.error() << '\n';
    return 1;
  }
  // Two levels of result: the outer one failed above with status 1, while an empty inner one means
  // another agent holds the claim, which counts as success.
  if (!*instance) {
    std::cout << "Tintorel's agent is already running.\n";
    return 0;
  }
  HeadlessShell shell;
  SystemCodexLauncher launcher(runtime, paths);
  DesktopNotifier notifier;
  // `paths` is moved away here, so the claim and the launcher take what they need from it first.
  auto context = run_setup(runtime, shell, launcher, std::move(paths), logging);
  log::info(log_targets::program, "agent started: it keeps Codex themed while no window does");
  // Both tasks work on locals of this function, so the runtime is shut down below before those are
  // destroyed.
  boost::asio::co_spawn(runtime.executor(), run_status_monitor(*context), boost::asio::detached);
  boost::asio::co_spawn(runtime.executor(), run_portless_codex_watch(*context, notifier), boost::asio::detached);

  platform::wait_for_stop();
  log::info(log_targets::program, "agent stopping");
  http::end_transfers();
  runtime.shutdown();
  return 0;
}

int stop_agent() {
  const AppPaths paths = AppPaths::from_system();
  if (!instance_running(paths, InstanceRole::agent)) {
    std::cout << "Tintorel's agent is not running.\n";
    return 0;
  }
  if (auto asked = ask_instance(paths, InstanceRole::agent, agent_stop_request); !asked) {
    std::cerr << "tintorel agent: the agent did not answer: " << asked.error() << '\n';
    return 1;
  }
  // An answered request does not mean the agent has ended. KeepWaiting asks for another look and
  // an empty result ends the wait; 10 s at 20 ms apart allows about 500 looks.
  const auto stopped = poll_blocking(10s, 20ms, [&paths](std::chrono::milliseconds) -> Look<void> {
    if (instance_running(paths, InstanceRole::agent)) return std::unexpected(KeepWaiting{"the agent still runs"});
    return {};
  });
  if (!stopped) {
    std::cerr << "tintorel agent: the agent was asked to stop but still runs after 10 s\n";
    return 1;
  }
  std::cout << "Tintorel's agent has stopped.\n";
  return 0;
}

}  // namespace tintorel::app
