#include "cli/status_subcommand.hpp"

#include "cdp_monitor/status_monitor.hpp"
#include "cdp_monitor/status_probe.hpp"
#include "cli/command_line_app.hpp"

#include <boost/json/serialize.hpp>

#include <iostream>
#include <optional>

namespace tintorel::app {
namespace {

void print(const CdpServerStatus& status) { std::cout << boost::json::serialize(to_json(status)) << '\n' << std::flush; }

}  // namespace

int status_subcommand(std::span<const std::string_view> words) {
  const bool watch = words.size() == 1 && words[0] == "--watch";
  if (!words.empty() && !watch) {
    std::cerr << "tintorel: usage: tintorel status [--watch]\nTry 'tintorel --help'.\n";
    return exit_usage;
  }
  CommandLineApp app;
  AppContext& context = app.context();
  if (!watch) {
    print(app.wait_for(probe_status(context.monitor.port())));
    return exit_success;
  }
  std::optional<CdpServerStatus> last;
  app.wait_for(probe_forever(context, [&last](CdpServerStatus status) -> boost::asio::awaitable<void> {
    if (status != last) print(status);
    last = std::move(status);
    co_return;
  }));
  return exit_success;
}

}  // namespace tintorel::app
