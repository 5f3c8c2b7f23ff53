#include "cli/preview_subcommand.hpp"

#include "cdp/target_list.hpp"
#include "cli/command_line_app.hpp"
#include "cli/interrupt_watch.hpp"
#include "cli/json_argument.hpp"
#include "cli/page_outcomes.hpp"
#include "cli/usage_error.hpp"
#include "inject/inject_budget.hpp"
#include "inject/injection_engine.hpp"
#include "inject/theme_payload.hpp"
#include "package/theme_package.hpp"
#include "result.hpp"


#include <iostream>
#include <optional>

namespace tintorel::app {
namespace {

struct PreviewOptions {
  std::optional<std::string_view> package;
  std::optional<std::uint16_t> port;
  bool once = false;
  bool off = false;
};

std::optional<PreviewOptions> parse(std::span<const std::string_view> words) {
  PreviewOptions options;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--once") {
      options.once = true;
    } else if (words[i] == "--off") {
      options.off = true;
    } else if (words[i] == "--port" && i + 1 < words.size()) {
      options.port = read_port_argument(words[++i]);
      if (!options.port) return std::nullopt;
    } else if (!words[i].starts_with("--") && !options.package) {
      options.package = words[i];
    } else {
      return std::nullopt;
    }
  }
  if (options.off == options.package.has_value() || (options.off && options.once)) return std::nullopt;
  return options;
}

}  // namespace

int preview_subcommand(std::span<const std::string_view> words) {
  const auto options = parse(words);
  if (!options) return usage("preview PACKAGE [--port N] [--once] | tintorel preview --off [--port N]");
  // Caught from here on, so that an interrupt while the theme goes in still takes it out.
  InterruptWatch interrupts;
  CommandLineApp app;
  AppContext& context = app.context();
  const std::uint16_t port = options->port.value_or(context.monitor.port());
  auto take_out = [&app, &context, port] {
    return report_page_outcomes(
        app.wait_for(inject::remove_injected_theme(context.early_scripts, port, inject::inject_budget)));
  };
  if (options->off) return take_out();

  const auto package = package::load_theme_package(std::string(*options->package));
  if (!package) {
    std::cerr << package.error() << '\n';
    return exit_failure;
  }
  auto rendered = inject::render_theme(*package);
  if (!rendered) {
    std::cerr << rendered.error() << '\n';
    return exit_failure;
  }
  auto targets = app.wait_for(cdp::list_codex_targets(port, inject::inject_budget));
  if (!targets) {  // no page was reached: there is nothing to take out
    std::cerr << targets.error() << '\n';
    return exit_failure;
  }
  auto injected = app.wait_for(inject::inject_theme_into(context.early_scripts, std::move(*targets), inject::inject_budget,
                                                         std::move(rendered->payload), rendered->record));
  const int status = report_page_outcomes(injected);
  // A failed preview leaves no page themed, and neither does an interrupted one.
  if (status != exit_success) {
    take_out();
    return status;
  }
  if (interrupts.interrupted()) return take_out();  // one that came while the theme went in
  if (options->once) return status;

  std::cerr << "Previewing " << package->display_name << " on port " << port << "; Ctrl-C takes it out again.\n";
  interrupts.wait();
  return take_out();
}

}  // namespace tintorel::app
