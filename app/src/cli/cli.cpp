#include "cli/cli.hpp"

#include "cli/command_line_app.hpp"
#include "cli/json_argument.hpp"
#include "cli/package_file_argument.hpp"
#include "cli/preview_subcommand.hpp"
#include "cli/status_subcommand.hpp"
#include "commands/command_bridge.hpp"
#include "state/app_identity.hpp"
#include "startup/program.hpp"

#include <fmt/format.h>

#include <iostream>

namespace tintorel::app {
namespace {

using Words = std::span<const std::string_view>;

struct Subcommand {
  std::string_view name;
  std::string_view usage;
  int (*run)(Words words);  // the words after the subcommand's name
};

int usage_error(std::string_view message) {
  std::cerr << "tintorel: " << message << "\nTry 'tintorel --help'.\n";
  return exit_usage;
}

int invoke_subcommand(Words words) {
  if (words.empty() || words.size() > 2) return usage_error("usage: tintorel invoke NAME [JSON | - | @PATH]");
  auto arguments = words.size() == 2 ? read_json_argument(words[1]) : boost::json::value(boost::json::object());
  if (!arguments) return usage_error(arguments.error());
  CommandLineApp app;
  return app.run_command(words[0], *arguments);
}

int port_subcommand(Words words) {
  if (words.size() > 1) return usage_error("usage: tintorel port [N]");
  if (words.empty()) {
    CommandLineApp app;
    return app.run_command("get_cdp_port", boost::json::object());
  }
  auto port = read_json_argument(words[0]);
  if (!port || !port->is_number()) return usage_error(fmt::format("not a port number: {}", words[0]));
  CommandLineApp app;
  return app.run_command("set_cdp_port", boost::json::object{{"port", *port}});
}

int list_subcommand(Words words) {
  if (!words.empty()) return usage_error("usage: tintorel list");
  CommandLineApp app;
  return app.run_command("retrieve_local_theme_list", boost::json::object());
}

int install_subcommand(Words words) {
  if (words.size() != 1) return usage_error("usage: tintorel install FILE");
  const std::filesystem::path file(words[0]);
  const auto content = read_package_argument(file);
  if (!content) {
    std::cerr << content.error() << '\n';
    return exit_failure;
  }
  CommandLineApp app;
  return app.run_command("install_theme",
                         boost::json::object{{"file_name", file.filename().string()}, {"content", *content}});
}

int delete_subcommand(Words words) {
  if (words.size() != 1) return usage_error("usage: tintorel delete ID");
  CommandLineApp app;
  return app.run_command("delete_theme", boost::json::object{{"theme_id", words[0]}});
}

constexpr Subcommand subcommands[] = {
    {"invoke", "invoke NAME [JSON]     run a command as the window does; JSON is the argument object,\n"
               "                       - to read it from standard input, or @PATH to read it from a file",
     invoke_subcommand},
    {"list", "list                   list the built-in and installed themes", list_subcommand},
    {"install", "install FILE           add a theme package file to the library", install_subcommand},
    {"delete", "delete ID              remove an installed theme", delete_subcommand},
    {"port", "port [N]               show the DevTools port, or set it to N", port_subcommand},
    {"status", "status [--watch]       probe Codex's DevTools port once and print the status as JSON;\n"
               "                       --watch probes every 2 s and prints each change until interrupted",
     status_subcommand},
    {"preview", "preview PACKAGE [--port N] [--once]\n"
                "                       show a package file in Codex without applying it, until Ctrl-C;\n"
                "                       --off takes a previewed theme out of every page",
     preview_subcommand},
};

void print_help() {
  std::cout << fmt::format("{} {}: custom visual themes for the Codex desktop app\n\n", product_name, app_version)
            << "Usage:\n"
               "  tintorel               open the window\n";
  for (const Subcommand& subcommand : subcommands) std::cout << "  tintorel " << subcommand.usage << '\n';
  std::cout << "  tintorel --help | --version\n\nCommands for invoke:";
  for (std::string_view name : command_names()) std::cout << ' ' << name;
  std::cout << "\n\nExit status: 0 success, 1 the command failed, 2 bad usage or arguments.\n"
               "Environment: TINTOREL_LOG (log filter, e.g. \"debug\" or \"info,tintorel_core=debug\"),\n"
               "  TINTOREL_RESOURCE_DIR (the folder holding the built-in themes/).\n";
}

}  // namespace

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
    if (subcommand.name == first) return subcommand.run(arguments.subspan(1));
  }
  return usage_error(fmt::format("unknown command '{}'", first));
}

}  // namespace tintorel::app
