#include "commands/command_handlers.hpp"
#include "log/log.hpp"
#include "runtime/task.hpp"
#include "library/builtin_themes_dir.hpp"
#include "library/delete_theme.hpp"
#include "library/install_package.hpp"
#include "library/local_themes.hpp"

namespace tintorel::app {

// Folder scans and file writes run on the blocking pool. The work is a named local
// moved into run_blocking: g++ 12 destroys a temporary passed by value to a coroutine
// inside co_await twice.

Task<CommandResult> retrieve_local_theme_list(AppContext& context, const Arguments&) {
  auto list = [&context] {
    const auto applied = context.settings.load().applied_theme_id;
    return to_json(list_local_themes(context.paths, builtin_themes_dir(), applied, context.summaries));
  };
  co_return co_await context.runtime.run_blocking(std::move(list));
}

Task<CommandResult> install_theme(AppContext& context, const Arguments& arguments) {
  // The name the user picked plays no part: the stored name comes from the package.
  const auto file_name = arguments.required<std::string>("file_name");
  if (!file_name) co_return std::unexpected(file_name.error());
  auto content = arguments.required<std::string>("content");
  if (!content) co_return std::unexpected(content.error());

  auto install = [&paths = context.paths, &summaries = context.summaries, content = std::move(*content)] {
    return install_package_bytes(paths, content, summaries);
  };
  auto installed = co_await context.runtime.run_blocking(std::move(install));
  if (!installed) co_return std::unexpected(CommandError::failed(std::move(installed.error())));
  log::info(log_targets::commands, "installed theme id={} name={} location={}", installed->id, installed->name,
            installed->location);
  co_return to_json(*installed);
}

Task<CommandResult> delete_theme(AppContext& context, const Arguments& arguments) {
  auto theme_id = arguments.required<std::string>("theme_id");
  if (!theme_id) co_return std::unexpected(theme_id.error());

  auto remove = [&context, id = *theme_id] {
    return delete_installed_theme(context.paths, context.settings, builtin_themes_dir(), id, context.summaries);
  };
  auto deleted = co_await context.runtime.run_blocking(std::move(remove));
  if (!deleted) co_return std::unexpected(CommandError::failed(std::move(deleted.error())));
  log::info(log_targets::commands, "deleted installed theme id={}", *theme_id);
  co_return boost::json::value(true);
}

}  // namespace tintorel::app
