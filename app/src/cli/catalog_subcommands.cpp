/*
 * Checks the words of the two catalog commands and runs them on a CommandLineApp. The listing goes
 * through run_command by name, while the download awaits its flow directly so that it can pass a
 * progress callback.
 */
#include "cli/catalog_subcommands.hpp"

#include "cli/command_line_app.hpp"
#include "cli/download_progress.hpp"
#include "cli/output_form.hpp"
#include "cli/theme_table.hpp"
#include "cli/printing.hpp"
#include "flows/download_flow.hpp"

#include <boost/json/serialize.hpp>

#include <algorithm>
#include <iostream>

namespace tintorel::app {
int catalog_subcommand(std::span<const std::string_view> words) {
  const bool force = std::ranges::count(words, "--force") > 0;
  const bool json_asked = std::ranges::count(words, "--json") > 0;
  // Each flag adds at most 1, so an unknown word or a repeated flag breaks the equality: `--force
  // --force` is 2 words against 1.
  if (words.size() != static_cast<std::size_t>(force) + static_cast<std::size_t>(json_asked)) {
    return usage("catalog [--force] [--json]");
  }
  CommandLineApp app;
  const auto people_form = output_form(json_asked) == OutputForm::people ? catalog_table : nullptr;
  return app.run_command("fetch_remote_theme_catalog", boost::json::object{{"force", force}}, people_form);
}

int download_subcommand(std::span<const std::string_view> words) {
  if (words.size() != 1) return usage("download URL");
  CommandLineApp app;
  DownloadProgress progress;
  auto installed = app.wait_for(download_with_progress(app.context(), std::string(words[0]), progress.callback()));
  // Comes before both outcomes, so the progress display is ended before an error or the JSON is
  // printed.
  progress.finish();
  if (!installed) return print_failure(installed.error());
  std::cout << boost::json::serialize(to_json(*installed)) << '\n' << std::flush;
  return exit_success;
}

}  // namespace tintorel::app
