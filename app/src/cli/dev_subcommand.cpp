#include "cli/dev_subcommand.hpp"

#include "authoring/theme_folder.hpp"
#include "cdp/target_list.hpp"
#include "cli/command_line_app.hpp"
#include "cli/interrupt_watch.hpp"
#include "cli/json_argument.hpp"
#include "cli/page_outcomes.hpp"
#include "cli/usage_error.hpp"
#include "inject/inject_budget.hpp"
#include "inject/injection_engine.hpp"
#include "inject/theme_payload.hpp"
#include "package/parse_package.hpp"
#include "package/theme_package.hpp"
#include "platform/folder_watch.hpp"
#include "result.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <iostream>
#include <optional>

namespace tintorel::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How long the folder must stay quiet before a burst of events counts as one save
// (an editor's rename save, or a tool writing several files), and the longest a
// steady stream of events may put a reload off.
constexpr auto quiet_time = 30ms;
constexpr auto longest_burst = 250ms;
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

// What packing reads: theme.json and the style sheets at the top, everything under
// images/ ("" is the whole folder, when the watch lost track). An editor's swap and
// backup files change nothing.
bool shapes_the_theme(const fs::path& entry) {
  if (entry.empty()) return true;
  const std::string first = entry.begin()->string();
  if (first == "images") return true;
  return !entry.has_parent_path() && (first == "theme.json" || entry.extension() == ".css");
}

struct PackedTheme {
  std::string name;
  inject::RenderedTheme rendered;
};

Result<PackedTheme> pack(const fs::path& folder) {
  auto text = authoring::pack_theme_folder(folder);
  if (!text) return std::unexpected(std::move(text.error()));
  auto file = package::parse_package_text(*text);
  if (!file) return std::unexpected(std::move(file.error()));
  auto package = package::theme_package_of(std::move(*file), folder);
  if (!package) return std::unexpected(std::move(package.error()));
  auto rendered = inject::render_theme(*package);
  if (!rendered) return std::unexpected(std::move(rendered.error()));
  return PackedTheme{package->display_name, std::move(*rendered)};
}

// One save: the entries that matter to the theme, in the order they changed, and when
// the first change was seen.
struct Save {
  std::vector<fs::path> changed;
  Clock::time_point seen;
};

// Waits up to `limit` for a change, then for the folder to fall quiet. An empty
// `changed`: nothing that matters changed.
Result<Save> next_save(platform::FolderWatch& watch, std::chrono::milliseconds limit) {
  auto first = watch.changes(limit);
  if (!first) return std::unexpected(std::move(first.error()));
  Save save{std::move(*first), Clock::now()};
  while (!save.changed.empty() && Clock::now() < save.seen + longest_burst) {
    auto more = watch.changes(quiet_time);
    if (!more) return std::unexpected(std::move(more.error()));
    if (more->empty()) break;
    for (auto& entry : *more) {
      if (std::find(save.changed.begin(), save.changed.end(), entry) == save.changed.end()) {
        save.changed.push_back(std::move(entry));
      }
    }
  }
  std::erase_if(save.changed, [](const fs::path& entry) { return !shapes_the_theme(entry); });
  return save;
}

std::size_t pages_themed(const inject::InjectReport& report) {
  return static_cast<std::size_t>(std::count_if(report.targets.begin(), report.targets.end(), [](const auto& target) {
    return page_outcome(target.result) == "verified" || page_outcome(target.result) == "soft-pass";
  }));
}

// "codex.css", "codex.css, images/hero.png", "the folder"
std::string names_of(const std::vector<fs::path>& changed) {
  std::vector<std::string> names;
  for (const fs::path& entry : changed) names.push_back(entry.empty() ? "the folder" : entry.generic_string());
  return fmt::format("{}", fmt::join(names, ", "));
}

// Packs the folder again after a save and shows it in every page; one line tells how
// it went. A save that does not pack leaves the last good theme where it is.
void reload(CommandLineApp& app, std::uint16_t port, const fs::path& folder, const Save& save) {
  const std::string changed = names_of(save.changed);
  auto packed = pack(folder);
  if (!packed) {
    std::cout << fmt::format("{} changed: {} (the last good theme stays)", changed, packed.error())
              << std::endl;
    return;
  }
  auto outcome = app.wait_for(inject::reinject_theme(app.context().early_scripts, port, inject::inject_budget,
                                                     std::move(packed->rendered.payload), packed->rendered.record));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - save.seen).count();
  if (!outcome) {
    std::cout << fmt::format("{} changed, reload failed after {} ms: {}", changed, took, outcome.error())
              << std::endl;
    return;
  }
  std::cout << fmt::format("{} changed, reloaded in {} ms: {} page{} themed", changed, took,
                           pages_themed(*outcome), pages_themed(*outcome) == 1 ? "" : "s")
            << std::endl;
}

}  // namespace

int dev_subcommand(std::span<const std::string_view> words) {
  const auto options = parse(words);
  if (!options) return usage("dev FOLDER [--port N]");
  // Caught from here on, so that an interrupt while the theme goes in still takes it out.
  InterruptWatch interrupts;
  CommandLineApp app;
  AppContext& context = app.context();
  const std::uint16_t port = options->port.value_or(context.monitor.port());
  auto take_out = [&app, &context, port] {
    return report_page_outcomes(
        app.wait_for(inject::remove_injected_theme(context.early_scripts, port, inject::inject_budget)));
  };

  // Watched before the first pack, so that a save while the theme goes in is not missed.
  auto watch = platform::FolderWatch::open(options->folder);
  if (!watch) {
    std::cerr << watch.error() << '\n';
    return exit_failure;
  }
  auto packed = pack(options->folder);
  if (!packed) {
    std::cerr << packed.error() << '\n';
    return exit_failure;
  }
  auto targets = app.wait_for(cdp::list_codex_targets(port, inject::inject_budget));
  if (!targets) {  // no page was reached: there is nothing to take out
    std::cerr << targets.error() << '\n';
    return exit_failure;
  }
  auto injected = app.wait_for(inject::inject_theme_into(context.early_scripts, std::move(*targets), inject::inject_budget,
                                                         std::move(packed->rendered.payload), packed->rendered.record));
  const int status = report_page_outcomes(injected);
  // A failed start leaves no page themed, and neither does an interrupted one.
  if (status != exit_success || interrupts.interrupted()) {
    take_out();
    return status;
  }

  std::cout << fmt::format("Showing {} from {} on port {}; every save shows it again, Ctrl-C takes it out.",
                           packed->name, options->folder.string(), port)
            << std::endl;
  while (true) {
    auto save = next_save(*watch, interrupt_check);
    if (interrupts.interrupted()) break;
    if (!save) {
      std::cerr << save.error() << '\n';
      take_out();
      return exit_failure;
    }
    if (!save->changed.empty()) reload(app, port, options->folder, *save);
  }
  return take_out();
}

}  // namespace tintorel::app
