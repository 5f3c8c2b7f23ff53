/*
 * Finds a command by name in a fixed table and runs its handler. The table is the one source for
 * both lookup and the list of names, so a new command needs only a handler of the common signature
 * and a row here. An unknown name or arguments that are not an object are refused before a handler
 * is called.
 */
#include "commands/command_bridge.hpp"

#include "commands/command_handlers.hpp"
#include "runtime/task.hpp"

#include <array>

namespace tintorel::app {
namespace {

using Handler = Task<CommandResult> (*)(AppContext&, const Arguments&);

struct Command {
  std::string_view name;
  Handler handler;
};

constexpr Command command_table[] = {
    {"retrieve_local_theme_list", retrieve_local_theme_list},
    {"fetch_remote_theme_catalog", fetch_remote_theme_catalog},
    {"resolve_cached_image", resolve_cached_image},
    {"cdp_status", cdp_status},
    {"run_diagnostics", run_diagnostics},
    {"set_window_appearance", set_window_appearance},
    {"get_cdp_port", get_cdp_port},
    {"set_cdp_port", set_cdp_port},
    {"apply_theme", apply_theme},
    {"restore_theme", restore_theme},
    {"try_theme", try_theme},
    {"stop_try", stop_try},
    {"has_config_backup", has_config_backup},
    {"download_theme", download_theme},
    {"install_theme", install_theme},
    {"delete_theme", delete_theme},
    {"get_background_settings", get_background_settings},
    {"set_background_settings", set_background_settings},
};

// Built at compile time from the table, so the span given out by command_names stays valid for the
// whole run.
constexpr std::array<std::string_view, std::size(command_table)> names = [] {
  std::array<std::string_view, std::size(command_table)> list{};
  for (std::size_t i = 0; i < list.size(); ++i) list[i] = command_table[i].name;
  return list;
}();

}  // namespace

std::span<const std::string_view> command_names() { return names; }

Task<CommandResult> invoke(AppContext& context, std::string name, boost::json::value arguments) {
  const auto command = std::ranges::find(command_table, name, &Command::name);
  if (command == std::end(command_table)) {
    co_return std::unexpected(CommandError::refused(fmt::format("unknown command `{}`", name)));
  }
  const boost::json::object* object = arguments.if_object();
  if (object == nullptr) {
    co_return std::unexpected(
        CommandError::refused(fmt::format("the arguments of command `{}` must be a JSON object", name)));
  }
  // Arguments only refers to the object, which lives in this coroutine's own parameter. Awaiting
  // the handler here, instead of returning its task, keeps both alive until it ends.
  co_return co_await command->handler(context, Arguments(command->name, *object));
}

}  // namespace tintorel::app
