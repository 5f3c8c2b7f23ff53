#include "cli/dev_subcommand.hpp"

#include "cli/command_line_app.hpp"
#include "cli/interrupt_watch.hpp"
#include "cli/json_argument.hpp"
#include "cli/page_outcomes.hpp"
#include "cli/printing.hpp"
#include "flows/theme_folder_saves.hpp"
#include "flows/theme_show.hpp"
#include "flows/theme_to_show.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <iostream>
#include <optional>

namespace tintorel::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How often the wait for a save looks for Ctrl-C.
constexpr auto interrupt_check = 200ms;

struct DevOptions {
  fs::path folder;
  std::optional<std::uint16_t> port;
};

std::optional<DevOptions> parse(std::span<const std::string_view> words) {
  DevOptions options;
  bool folder_given = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--port" && i + 1 < words.size()) {
      options.port = read_port_argument(words[++i]);
      if (!options.port) return std::nullopt;
    } else if (!words[i].starts_with("--") && !folder_given) {
      options.folder = fs::path(words[i]);
      folder_given = true;
    } else {
      return std::nullopt;
    }
  }
  if (!folder_given) return std::nullopt;
  return options;
}

std::size_t pages_themed(const std::vector<PageOutcome>& pages) {
  return static_cast<std::size_t>(std::ranges::count_if(pages, shows_theme));
}

// "codex.css", "codex.css, images/hero.png", "the folder"
std::string names_of(const std::vector<fs::path>& changed) {
  std::vector<std::string> names;
  for (const fs::path& entry : changed) names.push_back(entry.empty() ? "the folder" : entry.generic_string());
  return fmt::format("{}", fmt::join(names, ", "));
}

// Packs the folder again after a save and shows it in every page; one line tells how
// it went. A save that does not pack leaves the last good theme where it is.
void reload(CommandLineApp& app, ShownTheme& shown, const fs::path& folder, const ThemeFolderSave& save) {
  const std::string changed = names_of(save.changed);
  auto theme = theme_of_folder(folder);
  if (!theme) {
    std::cout << fmt::format("{} changed: {} (the last good theme stays)", changed, theme.error()) << std::endl;
    return;
  }
  auto outcome = app.wait_for(shown.again(std::move(theme->rendered)));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - save.seen).count();
  if (!outcome) {
    std::cout << fmt::format("{} changed, reload failed after {} ms: {}", changed, took, outcome.error()) << std::endl;
    return;
  }
  std::cout << fmt::format("{} changed, reloaded in {} ms: {} page{} themed", changed, took, pages_themed(*outcome),
                           pages_themed(*outcome) == 1 ? "" : "s")
            << std::endl;
}

}  // namespace

int dev_subcommand(std::span<const std::string_view> words) {
  const auto options = parse(words);
  if (!options) return usage("dev FOLDER [--port N]");
  // Caught from here on, so that an interrupt while the theme goes in still takes it out.
  InterruptWatch interrupts;
  CommandLineApp app;
  const std::uint16_t port = options->port.value_or(app.context().monitor.port());
  ShownTheme shown(app.context(), port, AfterShow::stock_look, page_lines());
  auto take_out = [&app, &shown] { return exit_status_of(app.wait_for(shown.end())); };

  // Watched before the first pack, so that a save while the theme goes in is not missed.
  auto saves = ThemeFolderSaves::open(options->folder);
  if (!saves) return print_failure(saves.error());
  auto theme = theme_of_folder(options->folder);
  if (!theme) return print_failure(theme.error());
  // A failed start leaves no page themed, and neither does an interrupted one.
  const int status = exit_status_of(app.wait_for(shown.begin(std::move(theme->rendered))));
  if (status != exit_success) return status;
  if (interrupts.interrupted()) {
    take_out();
    return status;
  }

  std::cout << fmt::format("Showing {} from {} on port {}; every save shows it again, Ctrl-C takes it out.",
                           theme->name, options->folder.string(), port)
            << std::endl;
  while (true) {
    auto save = saves->next(interrupt_check);
    if (interrupts.interrupted()) break;
    if (!save) {
      print_failure(save.error());
      take_out();
      return exit_failure;
    }
    if (!save->changed.empty()) reload(app, shown, options->folder, *save);
  }
  return take_out();
}

}  // namespace tintorel::app
