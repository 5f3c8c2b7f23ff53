/*
 * Keeps the two background entries as desktop files: one in the autostart folder for the agent,
 * one among the menu entries for a themed Codex. Each setter works out its file's path first and
 * then writes or removes the file, so a folder that cannot be named fails switching off as well as
 * switching on.
 */
#include "desktop_entries/background_entries.hpp"

#include "desktop_entries/desktop_entry.hpp"
#include "launch/launch_codex.hpp"
#include "platform/folders.hpp"
#include "state/app_identity.hpp"

#include <fmt/format.h>

namespace tintorel::app {
namespace {

Result<std::filesystem::path> agent_autostart_file() {
  const auto config = platform::roaming_data_dir();
  if (!config) return std::unexpected(config.error());
  return *config / "autostart" / fmt::format("{}.agent.desktop", app_identifier);
}

}  // namespace

Result<EntryPlace> agent_autostart_entry() {
  const auto file = agent_autostart_file();
  if (!file) return std::unexpected(file.error());
  return file_entry_place(*file);
}

Result<std::filesystem::path> themed_launcher_file() {
  const auto menu = platform::menu_entries_dir();
  if (!menu) return std::unexpected(menu.error());
  return *menu / fmt::format("{}.codex-themed.desktop", app_identifier);
}

Result<void> set_agent_autostart(bool wanted, const std::filesystem::path& program) {
  const auto file = agent_autostart_file();
  if (!file) return std::unexpected(file.error());
  // Removing a file that is not there succeeds, so switching off twice is no error.
  if (!wanted) return remove_desktop_entry(*file);
  // With in_menus false the text carries NoDisplay=true: the entry is for login and stays out of
  // the menus.
  return write_desktop_entry(*file, DesktopEntry{.name = std::string(agent_entry_name),
                                                 .comment = "Keeps Codex themed while Tintorel's window is closed",
                                                 .program = program,
                                                 .arguments = {"agent"},
                                                 .in_menus = false});
}

Result<void> set_themed_launcher(bool wanted, const std::filesystem::path& codex, std::uint16_t port) {
  const auto file = themed_launcher_file();
  if (!file) return std::unexpected(file.error());
  if (!wanted) return remove_desktop_entry(*file);
  // The port becomes part of the stored command, so after a port change the entry starts Codex
  // with the old one until it is written again.
  return write_desktop_entry(*file, DesktopEntry{.name = std::string(themed_launcher_name),
                                                 .comment = std::string(themed_launcher_comment),
                                                 .program = codex,
                                                 .arguments = launch::codex_cdp_switches(port),
                                                 .in_menus = true});
}

}  // namespace tintorel::app
