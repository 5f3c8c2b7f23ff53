#include "codex_config/editable_config.hpp"

#include "platform/writable_file.hpp"
#include "result.hpp"

#include <fmt/format.h>

namespace tintorel::app {

Result<void> check_editable_config(const std::filesystem::path& config_path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(config_path, error)) {
    return std::unexpected(fmt::format("Codex config not found: {}", config_path.string()));
  }
  if (!platform::is_writable_file(config_path)) {
    return std::unexpected(fmt::format("Codex config {} is read-only", config_path.string()));
  }
  if (std::filesystem::hard_link_count(config_path, error) > 1) {
    return std::unexpected(fmt::format("Codex config {} has other hard links, which writing would split apart; make "
                                       "it a single file (a symbolic link is fine) and try again",
                                       config_path.string()));
  }
  return {};
}

}  // namespace tintorel::app
