#include "cli/update_subcommand.hpp"

#include "cli/command_line_app.hpp"
#include "cli/download_progress.hpp"
#include "cli/printing.hpp"
#include "logging/console_terminal.hpp"
#include "state/app_identity.hpp"
#include "text/trim.hpp"
#include "update/update_client.hpp"
#include "update/update_flow.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <iostream>

namespace tintorel::app {
namespace {

Task<Result<std::optional<update::AvailableUpdate>>> check(Runtime& runtime, UpdateSettings settings) {
  auto client = UpdateClient::create(settings);
  if (!client) co_return std::unexpected(std::move(client.error()));
  co_return co_await client->check(runtime);
}

std::string offer_text(const update::AvailableUpdate& available) {
  std::string text = fmt::format("{} {} is available (this is {}).\n", product_name, available.latest, available.current);
  const std::string_view notes = available.notes ? text::trim_whitespace(*available.notes) : std::string_view();
  if (!notes.empty()) text += fmt::format("\n{}\n", notes);
  return text;
}

int check_only(CommandLineApp& app, const UpdateSettings& settings) {
  auto found = app.wait_for(check(app.context().runtime, settings));
  if (!found) return print_failure(found.error());
  if (!*found) {
    std::cout << fmt::format("{} {} is up to date.\n", product_name, settings.current_version) << std::flush;
  } else {
    std::cout << offer_text(**found) << std::flush;
  }
  return exit_success;
}

// The bar shares standard error with the flow's log records. After each drawing the
// cursor goes back to the line's start, so that the next record (a time stamp, level
// and target make it longer than any bar) writes over the bar instead of after it.
http::Progress bar_under_records(DownloadProgress& bar) {
  if (!is_terminal(ConsoleStream::standard_error)) return bar.callback();
  return [draw = bar.callback()](std::uint64_t received, std::optional<std::uint64_t> total) {
    draw(received, total);
    std::fputc('\r', stderr);
  };
}

int install(CommandLineApp& app, UpdateSettings settings) {
  const std::string current_version = settings.current_version;
  DownloadProgress bar;
  const UpdateOutcome outcome =
      app.wait_for(run_update_flow(app.context().runtime, std::move(settings), bar_under_records(bar)));
  bar.finish();
  switch (outcome) {
    case UpdateOutcome::up_to_date:
      std::cout << fmt::format("{} {} is up to date.\n", product_name, current_version) << std::flush;
      return exit_success;
    case UpdateOutcome::installed:
      std::cout << "The update is installed; the new version runs from the next start.\n" << std::flush;
      return exit_success;
    case UpdateOutcome::failed:
      break;
  }
  // The flow's last log record, on standard error, tells why.
  return exit_failure;
}

}  // namespace

int update_subcommand(std::span<const std::string_view> words) {
  const bool check_asked = words.size() == 1 && words[0] == "--check";
  if (!words.empty() && !check_asked) return usage("update [--check]");
  CommandLineApp app;
  return check_asked ? check_only(app, update_settings()) : install(app, update_settings());
}

}  // namespace tintorel::app
