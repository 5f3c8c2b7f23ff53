/*
 * Runs the flows that apply a theme and restore Codex's look, then reports how they went. People
 * get step lines on standard error and a summary on standard output; programs get the single word
 * true. The form is settled before the flow starts because it also decides which StepReporter the
 * flow receives. A flow that fails prints its error and returns exit_failure, with neither summary
 * nor true.
 */
#include "cli/theme_apply_subcommands.hpp"

#include "cli/command_line_app.hpp"
#include "cli/output_form.hpp"
#include "cli/page_outcomes.hpp"
#include "cli/printing.hpp"
#include "flows/apply_theme_flow.hpp"
#include "flows/restore_theme_flow.hpp"

#include <iostream>
#include <optional>
#include <string>

namespace tintorel::app {
namespace {

struct ApplyOptions {
  std::string theme_id;
  std::optional<std::string> theme_url;
  bool json = false;
};

std::optional<ApplyOptions> parse_apply(std::span<const std::string_view> words) {
  // Stays empty until the ID has come, which is how the loop knows whether options may follow: "ID
  // --json" is accepted, "--json ID" is refused. With no words it is still empty at the end, and
  // the caller prints the usage.
  std::optional<ApplyOptions> options;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // A second --url is refused, while a repeated --json does no harm. The word after --url is
    // taken as it stands, even if it starts with dashes.
    if (words[i] == "--url" && i + 1 < words.size() && options && !options->theme_url) {
      options->theme_url = std::string(words[++i]);
    } else if (words[i] == "--json" && options) {
      options->json = true;
    } else if (!words[i].starts_with("--") && !options) {
      options = ApplyOptions{.theme_id = std::string(words[i]), .theme_url = std::nullopt, .json = false};
    } else {
      return std::nullopt;
    }
  }
  return options;
}

// Each long step on its own line of standard error, for people watching.
StepReporter told_steps() {
  // on_pages stays empty because the summaries list the pages at the end; setting it too would
  // print them twice.
  return StepReporter{.on_step = [](std::string_view line) { std::cerr << line << '\n' << std::flush; }, .on_pages = {}};
}

std::string_view yes_no(bool value) { return value ? "yes" : "no"; }

void print_applied(const AppliedTheme& applied) {
  std::cout << "Applied " << applied.display_name << " (" << applied.id << ").\n";
  // The config path and backup are printed only when the theme's appearance was applied.
  if (applied.config.applied) {
    std::cout << "Codex config: " << applied.config.config << " (changed: " << yes_no(applied.config.config_changed)
              << "; backup: " << applied.config.backup << ")\n";
  } else {
    std::cout << "Codex config: left as it was (the theme sets no appearance)\n";
  }
  std::cout << "Codex: " << applied.codex << '\n';
  print_page_outcomes(std::cout, applied.pages);
}

void print_restored(const RestoredLook& restored) {
  std::cout << "Restored Codex's appearance from " << restored.config.backup << " (config changed: "
            << yes_no(restored.config.appearance_changed) << ").\n";
  // Codex and its pages are separate results: either can hold an error, which is printed in its
  // place while the command still succeeds.
  std::cout << "Codex: " << (restored.codex ? *restored.codex : "not reached: " + restored.codex.error()) << '\n';
  if (restored.pages) {
    print_page_outcomes(std::cout, *restored.pages);
  } else {
    std::cout << "Pages: " << restored.pages.error() << '\n';
  }
}

}  // namespace

int apply_subcommand(std::span<const std::string_view> words) {
  auto options = parse_apply(words);
  if (!options) return usage("apply ID [--url URL] [--json]");
  const bool people = output_form(options->json) == OutputForm::people;
  CommandLineApp app;
  // The ID and URL are moved into the flow, so do not read them from options after this call.
  const auto applied = app.wait_for(apply_theme_flow(app.context(), std::move(options->theme_id),
                                                     std::move(options->theme_url), people ? told_steps() : StepReporter()));
  if (!applied) return print_failure(applied.error());
  if (people) {
    print_applied(*applied);
  } else {
    // Depends on the flow's result alone: applied->pages is not looked at here, so a program is
    // not told of a single page's outcome.
    std::cout << "true\n";
  }
  std::cout << std::flush;
  return exit_success;
}

int restore_subcommand(std::span<const std::string_view> words) {
  const bool json_asked = words.size() == 1 && words[0] == "--json";
  if (!words.empty() && !json_asked) return usage("restore [--json]");
  const bool people = output_form(json_asked) == OutputForm::people;
  CommandLineApp app;
  // Without a terminal the flow gets an empty reporter, so no step lines are written.
  const auto restored = app.wait_for(restore_theme_flow(app.context(), people ? told_steps() : StepReporter()));
  if (!restored) return print_failure(restored.error());
  if (people) {
    print_restored(*restored);
  } else {
    std::cout << "true\n";
  }
  std::cout << std::flush;
  return exit_success;
}

}  // namespace tintorel::app
