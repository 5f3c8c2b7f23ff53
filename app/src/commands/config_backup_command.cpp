#include "codex_config/codex_config_paths.hpp"
#include "commands/command_handlers.hpp"
#include "runtime/task.hpp"

#include <filesystem>

namespace tintorel::app {

// Whether Codex's config has the backup that restore_theme puts back.
Task<CommandResult> has_config_backup(AppContext& context, const Arguments&) {
  auto look = [&paths = context.paths] {
    const auto backup = config_backup_path(paths);
    std::error_code error;
    return backup && std::filesystem::is_regular_file(*backup, error);
  };
  co_return boost::json::value(co_await context.runtime.run_blocking(std::move(look)));
}

}  // namespace tintorel::app
