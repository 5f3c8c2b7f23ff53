#include "desktop_entries/background_entries.hpp"

#include <string>

namespace tintorel::app {
namespace {

// The background mode's entries are Linux desktop entries; Windows would need a Run
// key and a Start-menu shortcut, which the program does not write yet.
std::string not_yet() { return "login and menu entries are not on Windows yet"; }

}  // namespace

Result<std::filesystem::path> agent_autostart_file() { return std::unexpected(not_yet()); }
Result<std::filesystem::path> themed_launcher_file() { return std::unexpected(not_yet()); }

// Switching an entry off has nothing to remove.
Result<void> set_agent_autostart(bool wanted, const std::filesystem::path&) {
  if (!wanted) return {};
  return std::unexpected(not_yet());
}

Result<void> set_themed_launcher(bool wanted, const std::filesystem::path&, std::uint16_t) {
  if (!wanted) return {};
  return std::unexpected(not_yet());
}

}  // namespace tintorel::app
