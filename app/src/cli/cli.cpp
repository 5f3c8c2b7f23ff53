/*
 * Dispatches the command line: no arguments start the program itself, help and version are
 * answered directly, and otherwise the first word selects a row of one table, whose function gets
 * the remaining words. The same table feeds the help text, so a new row becomes callable and
 * documented together. The handlers here check their words before they create a CommandLineApp, so
 * a usage mistake ends before the runtime, logging and settings are set up. Whatever a handler
 * returns is the exit status.
 */
#include "cli/cli.hpp"

#include "cli/agent_subcommand.hpp"
#include "cli/catalog_subcommands.hpp"
#include "cli/codex_subcommand.hpp"
#include "cli/command_line_app.hpp"
#include "cli/dev_subcommand.hpp"
#include "cli/doctor_subcommand.hpp"
#include "cli/json_argument.hpp"
#include "cli/lint_subcommand.hpp"
#include "cli/output_form.hpp"
#include "cli/pack_subcommand.hpp"
#include "cli/package_file_argument.hpp"
#include "cli/preview_subcommand.hpp"
#include "cli/status_subcommand.hpp"
#include "cli/theme_apply_subcommands.hpp"
#include "cli/theme_table.hpp"
#include "cli/update_subcommand.hpp"
#include "cli/printing.hpp"
#include "commands/command_bridge.hpp"
#include "startup/program.hpp"
#include "state/app_identity.hpp"

#include <fmt/format.h>

#include <iostream>

namespace tintorel::app {
namespace {

using Words = std::span<const std::string_view>;

// One row of the table: run_cli matches `name` and calls `run`, while print_help uses the two
// texts. `run` is a plain function pointer, which lets the whole table be constexpr.
struct Subcommand {
  std::string_view name;
  std::string_view synopsis;     // what follows "tintorel "
  std::string_view description;  // lines of the help text
  int (*run)(Words words);  // the words after the subcommand's name
};

int invoke_subcommand(Words words) {
  if (words.empty() || words.size() > 2) return usage("invoke NAME [JSON | - | @PATH]");
  // Without a JSON word the command gets an empty object, not null.
  auto arguments = words.size() == 2 ? read_json_argument(words[1]) : boost::json::value(boost::json::object());
  if (!arguments) return usage_error(arguments.error());
  CommandLineApp app;
  return app.run_command(words[0], *arguments);
}

// With no word it shows the port, with one it sets it; both go through the same named commands
// that invoke can reach.
int port_subcommand(Words words) {
  if (words.size() > 1) return usage("port [N]");
  if (words.empty()) {
    CommandLineApp app;
    return app.run_command("get_cdp_port", boost::json::object());
  }
  // The word is parsed as JSON, so 9222 becomes a number while abc fails to parse and \"9222\" in
  // JSON quotes is a string; both of those are refused below.
  auto port = read_json_argument(words[0]);
  if (!port || !port->is_number()) return usage_error(fmt::format("not a port number: {}", words[0]));
  CommandLineApp app;
  return app.run_command("set_cdp_port", boost::json::object{{"port", *port}});
}

int list_subcommand(Words words) {
  const bool json_asked = words.size() == 1 && words[0] == "--json";
  if (!words.empty() && !json_asked) return usage("list [--json]");
  CommandLineApp app;
  // A null form makes run_command print the JSON value instead of a table.
  const auto people_form = output_form(json_asked) == OutputForm::people ? theme_table : nullptr;
  return app.run_command("retrieve_local_theme_list", boost::json::object(), people_form);
}

int install_subcommand(Words words) {
  if (words.size() != 1) return usage("install FILE");
  const std::filesystem::path file(words[0]);
  // Read before the app exists, so an unreadable file is reported without any setup.
  const auto content = read_package_argument(file);
  if (!content) return print_failure(content.error());
  CommandLineApp app;
  // The command gets the last path component and the content, not the path: themes/a.tintorel is
  // sent as a.tintorel.
  return app.run_command("install_theme",
                         boost::json::object{{"file_name", file.filename().string()}, {"content", *content}});
}

int delete_subcommand(Words words) {
  if (words.size() != 1) return usage("delete ID");
  CommandLineApp app;
  return app.run_command("delete_theme", boost::json::object{{"theme_id", words[0]}});
}

// Row order is the order of the help text. A name may have several rows, as preview does, to
// document separate forms; run_cli takes the first match, so such rows must share one function
// that handles all the forms.
constexpr Subcommand subcommands[] = {
    {"invoke", "invoke NAME [JSON]",
     "run a command as the window does; JSON is the\n"
     "argument object, - to read it from standard\n"
     "input, or @PATH to read it from a file",
     invoke_subcommand},
    {"list", "list [--json]", "list the built-in and installed themes", list_subcommand},
    {"catalog", "catalog [--force] [--json]",
     "list the catalog's themes with what is installed\n"
     "and what has an update; --force fetches anew",
     catalog_subcommand},
    {"download", "download URL", "download a theme package into the library", download_subcommand},
    {"install", "install FILE", "add a theme package file to the library", install_subcommand},
    {"delete", "delete ID", "remove an installed theme", delete_subcommand},
    {"apply", "apply ID [--url URL] [--json]",
     "apply a theme to Codex: its appearance settings,\n"
     "Codex started with its DevTools port, every page\n"
     "themed and checked; --url downloads it first\n"
     "when the library has no such theme",
     apply_subcommand},
    {"restore", "restore [--json]",
     "give Codex back the look it had before the first\n"
     "apply and take the theme out of its pages",
     restore_subcommand},
    {"port", "port [N]", "show the DevTools port, or set it to N", port_subcommand},
    {"status", "status [--watch] [--json]",
     "probe Codex's DevTools port once and print the\n"
     "status; --watch probes every 2 s and prints\n"
     "each change until Ctrl-C",
     status_subcommand},
    {"codex", "codex [--start]",
     "show where Codex was found, whether it runs and\n"
     "whether its DevTools port answers; --start\n"
     "restarts or starts it with that port",
     codex_subcommand},
    {"doctor", "doctor [--json]", "tell why a theme may not show in Codex", doctor_subcommand},
    {"preview", "preview PACKAGE [--port N] [--once]",
     "show a package file in every Codex page without\n"
     "applying it, until Ctrl-C (--once: show it and\n"
     "exit)",
     preview_subcommand},
    {"preview", "preview --off [--port N]", "take a previewed theme out of every Codex page", preview_subcommand},
    {"pack", "pack FOLDER [-o FILE]",
     "make a theme package of a theme folder (written\n"
     "as ID.tintorel unless -o names the file)",
     pack_subcommand},
    {"lint", "lint PACKAGE|FOLDER",
     "check a theme package or folder: errors that stop\n"
     "it loading, and warnings from showing it in a\n"
     "Codex-shaped page in headless Chromium",
     lint_subcommand},
    {"dev", "dev FOLDER [--port N]",
     "show a theme folder in every Codex page and show\n"
     "it again at every save, until Ctrl-C",
     dev_subcommand},
    {"update", "update [--check]",
     "download, verify and install a newer version of\n"
     "Tintorel, as the window does at start; --check\n"
     "only tells what the release server offers",
     update_subcommand},
    {"agent", "agent [--stop]",
     "keep Codex themed without the window (started at\n"
     "login when the settings ask); --stop ends it",
     agent_subcommand},
};

// Where descriptions start, counted from 0. A head of up to 30 characters leaves at least two
// spaces before it.
constexpr std::size_t description_column = 32;

// "  tintorel SYNOPSIS" with the description beside it, or below it when the synopsis
// is too long; later description lines line up under the first.
void print_entry(std::string_view synopsis, std::string_view description) {
  const std::string head = fmt::format("  tintorel {}", synopsis);
  // "  tintorel " takes 11 characters, so a synopsis of up to 19 fits beside its description:
  // `invoke NAME [JSON]` gives 29 and 3 spaces of padding, while `catalog [--force] [--json]`
  // gives 37 and goes below.
  const bool below = head.size() + 2 > description_column;
  std::cout << head;
  if (below || description.empty()) std::cout << '\n';
  // Characters already on the current output line. It is at most 30 here, so the unsigned
  // subtraction in the loop cannot wrap around.
  std::size_t written = below ? 0 : head.size();
  for (std::size_t start = 0; start < description.size();) {
    // find returns npos for the last line, and min turns that into the end of the text.
    const std::size_t end = std::min(description.find('\n', start), description.size());
    std::cout << std::string(description_column - written, ' ') << description.substr(start, end - start) << '\n';
    written = 0;
    // Steps over the line break; after the last line this passes the size and ends the loop.
    start = end + 1;
  }
}

// Words after `lead`, wrapped before column 80 with a two-space indent.
void print_wrapped(std::string_view lead, std::span<const std::string_view> words) {
  std::cout << lead;
  std::size_t column = lead.size();
  for (std::string_view word : words) {
    // The 1 is the space before the word. At column 70 a 9-letter word ends at exactly 80 and
    // stays, while a 10-letter one moves to the next line.
    if (column + 1 + word.size() > 80) {
      // One space here and the one printed before the word make the two-space indent, hence column
      // 1. A word too long for a whole line is still printed, on a line of its own.
      std::cout << "\n ";
      column = 1;
    }
    std::cout << ' ' << word;
    column += 1 + word.size();
  }
  std::cout << '\n';
}

void print_help() {
  std::cout << fmt::format("{} {}: custom visual themes for the Codex desktop app\n\nUsage:\n", product_name,
                           app_version);
  print_entry("", "open the program's window (needs a display)");
  // Walks the same table that run_cli searches; the entries without a row, such as the bare
  // program name, are written out by hand around it.
  for (const Subcommand& subcommand : subcommands) print_entry(subcommand.synopsis, subcommand.description);
  print_entry("--help | --version", "");
  std::cout << '\n';

  // Held in a variable because the span is built from a begin and an end that must belong to one
  // living container.
  const auto names = command_names();
  print_wrapped("Commands for invoke:", {names.begin(), names.end()});
  std::cout << "\nExit status: 0 success, 1 the command failed, 2 bad usage or arguments.\n"
               "On a terminal, list, catalog, status and doctor print for people; --json (or a pipe)\n"
               "  gives JSON.\n"
               "Environment: TINTOREL_LOG (log filter, e.g. \"debug\" or \"info,tintorel_core=debug\"),\n"
               "  TINTOREL_RESOURCE_DIR (the folder holding the built-in themes/),\n"
               "  TINTOREL_CODEX_EXE (the Codex executable to use before looking for it),\n"
               "  TINTOREL_CATALOG_URL (the catalog server's base address),\n"
               "  TINTOREL_CHROMIUM (the Chromium that lint checks themes in),\n"
               "  CURL_CA_BUNDLE or SSL_CERT_FILE (trusted root certificates instead of the system's).\n";
}

}  // namespace

// Help and version are tested before the table, so a row named `help` would never be reached.
// Words after them are ignored.
int run_cli(Words arguments) {
  if (arguments.empty()) return run_program();
  const std::string_view first = arguments.front();
  if (first == "--help" || first == "-h" || first == "help") {
    print_help();
    return exit_success;
  }
  if (first == "--version" || first == "-V") {
    std::cout << "tintorel " << app_version << '\n';
    return exit_success;
  }
  for (const Subcommand& subcommand : subcommands) {
    // The handler does not see its own name: `list --json` reaches list_subcommand as the single
    // word --json.
    if (subcommand.name == first) return subcommand.run(arguments.subspan(1));
  }
  return usage_error(fmt::format("unknown command '{}'", first));
}

}  // namespace tintorel::app
