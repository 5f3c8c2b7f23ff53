/*
 * Shows a package's theme in the pages on a port, waits for an interrupt and takes the theme out
 * again. Showing and taking out go through one ShownTheme, each run to its end by wait_for(). An
 * interrupt during begin() is looked at only after begin() has finished, so end() does not run in
 * the middle of it.
 */
#include "cli/preview_subcommand.hpp"

#include "cli/command_line_app.hpp"
#include "cli/interrupt_watch.hpp"
#include "cli/json_argument.hpp"
#include "cli/page_outcomes.hpp"
#include "cli/printing.hpp"
#include "flows/theme_show.hpp"
#include "flows/theme_to_show.hpp"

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
      // A repeated --port is accepted and the last one counts, but a bad number refuses the whole
      // command line at once.
      options.port = read_port_argument(words[++i]);
      if (!options.port) return std::nullopt;
    } else if (!words[i].starts_with("--") && !options.package) {
      options.package = words[i];
    } else {
      return std::nullopt;
    }
  }
  // The two bools are equal when both --off and a package are given or neither is, so exactly one
  // must be there. --once goes only with a package.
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
  const std::uint16_t port = options->port.value_or(app.context().monitor.port());
  ShownTheme shown(app.context(), port, AfterShow::stock_look, page_lines());
  auto take_out = [&app, &shown] { return exit_status_of(app.wait_for(shown.end())); };
  // Must return before the package is read below: with --off, options->package is empty.
  if (options->off) return take_out();

  auto theme = theme_of_package_file(std::string(*options->package));
  if (!theme) return print_failure(theme.error());
  // A failed preview leaves no page themed.
  const int status = exit_status_of(app.wait_for(shown.begin(std::move(theme->rendered))));
  if (status != exit_success) return status;
  if (interrupts.interrupted()) return take_out();  // one that came while the theme went in
  // Returns without calling end(), unlike the interrupted path above.
  if (options->once) return status;

  std::cerr << "Previewing " << theme->name << " on port " << port << "; Ctrl-C takes it out again.\n";
  // An interrupt that came after the check above is not lost: the signal set still holds it, and
  // the wait ends at once.
  interrupts.wait();
  return take_out();
}

}  // namespace tintorel::app
