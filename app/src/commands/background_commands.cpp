/*
 * Reads and changes the settings for what runs in the background, and keeps the system's entries
 * in step with them. A change is first read whole from the arguments, then carried out on a
 * blocking task: entries, then the saved record. Both commands answer with the same JSON record,
 * made from the settings as loaded or as just saved.
 */
#include "commands/command_handlers.hpp"
#include "desktop_entries/background_entries.hpp"
#include "launch/codex_executable.hpp"
#include "log/log.hpp"
#include "platform/executable.hpp"
#include "runtime/task.hpp"
#include "state/single_instance.hpp"

namespace tintorel::app {
namespace {

boost::json::object background_record(const AppSettings& settings) {
  return {{"keepThemedWhenClosed", settings.keep_themed_when_closed},
          {"startCodexThemed", settings.start_codex_themed},
          {"restartCodexToApply", settings.restart_codex_to_apply}};
}

// An empty field means the caller did not name that setting, which differs from false: false
// switches it off, empty leaves both its entry and its stored value alone.
struct BackgroundChange {
  std::optional<bool> keep_themed_when_closed;
  std::optional<bool> start_codex_themed;
  std::optional<bool> restart_codex_to_apply;
};

// The login entry follows the setting; switched off, a running agent is stopped too.
Result<void> apply_keep_themed(const AppPaths& paths, bool wanted) {
  const auto program = platform::executable_file();
  if (!program) return std::unexpected(program.error());
  if (auto entry = set_agent_autostart(wanted, *program); !entry) return entry;
  if (!wanted && instance_running(paths, InstanceRole::agent)) {
    // By now the login entry is already updated, so an agent that cannot be asked to stop is only
    // logged and does not fail the change.
    if (auto asked = ask_instance(paths, InstanceRole::agent, agent_stop_request); !asked) {
      log::warn(log_targets::commands, "stopping the agent: {}", asked.error());
    }
  }
  return {};
}

Result<void> apply_start_themed(bool wanted, std::uint16_t port) {
  // Switching off needs no path to Codex, so it works even when Codex can no longer be found.
  if (!wanted) return set_themed_launcher(false, {}, port);
  const auto codex = launch::find_codex_executable();
  if (!codex) return std::unexpected(codex.error());
  return set_themed_launcher(true, *codex, port);
}

// The entries first, then the record: a setting is saved only once the system has
// what it says.
Result<AppSettings> change_background(AppContext& context, const BackgroundChange& change) {
  if (change.keep_themed_when_closed) {
    if (auto applied = apply_keep_themed(context.paths, *change.keep_themed_when_closed); !applied) {
      return std::unexpected(applied.error());
    }
  }
  if (change.start_codex_themed) {
    if (auto applied = apply_start_themed(*change.start_codex_themed, context.monitor.port()); !applied) {
      return std::unexpected(applied.error());
    }
  }
  // Merged into the settings that update hands over: with keep stored as true and a change naming
  // only start as true, keep stays true and start becomes true.
  return context.settings.update([&change](AppSettings& settings) {
    settings.keep_themed_when_closed = change.keep_themed_when_closed.value_or(settings.keep_themed_when_closed);
    settings.start_codex_themed = change.start_codex_themed.value_or(settings.start_codex_themed);
    settings.restart_codex_to_apply = change.restart_codex_to_apply.value_or(settings.restart_codex_to_apply);
  });
}

}  // namespace

Task<CommandResult> get_background_settings(AppContext& context, const Arguments&) {
  auto load = [&settings = context.settings] { return settings.load(); };
  co_return boost::json::value(background_record(co_await context.runtime.run_blocking(std::move(load))));
}

Task<CommandResult> set_background_settings(AppContext& context, const Arguments& arguments) {
  // All three arguments are read before anything is changed, so a mistyped last one leaves entries
  // and settings as they were.
  const auto keep = arguments.optional<bool>("keep_themed_when_closed");
  if (!keep) co_return std::unexpected(keep.error());
  const auto start = arguments.optional<bool>("start_codex_themed");
  if (!start) co_return std::unexpected(start.error());
  const auto restart = arguments.optional<bool>("restart_codex_to_apply");
  if (!restart) co_return std::unexpected(restart.error());

  // The change is copied into the task, while the context is only referred to and must outlive it.
  auto change = [&context, change = BackgroundChange{*keep, *start, *restart}] {
    return change_background(context, change);
  };
  auto saved = co_await context.runtime.run_blocking(std::move(change));
  if (!saved) co_return std::unexpected(CommandError::failed(std::move(saved.error())));
  co_return boost::json::value(background_record(*saved));
}

}  // namespace tintorel::app
