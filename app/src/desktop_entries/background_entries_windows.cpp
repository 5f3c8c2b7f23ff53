/*
 * Keeps the two background entries the Windows way: the agent's login entry as a value under the
 * user's Run key, the themed Codex entry as a shortcut in the menu folder. The names and switches
 * come as narrow text and are widened for the registry and the shortcut. Looking up, writing and
 * removing the login entry all use the same key and value name, so they act on one value.
 */
#include "desktop_entries/background_entries.hpp"

#include "launch/launch_codex.hpp"
#include "platform/folders.hpp"
#include "platform/windows/command_line.hpp"
#include "platform/windows/shell_link.hpp"
#include "platform/windows/user_registry.hpp"
#include "platform/windows/wide_text.hpp"

#include <fmt/format.h>

#include <vector>

namespace tintorel::app {
namespace {

namespace windows = platform::windows;

// The programs Windows starts when the user logs in.
const std::wstring run_key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::wstring agent_value() { return windows::widen(agent_entry_name); }

}  // namespace

Result<EntryPlace> agent_autostart_entry() {
  const auto present = windows::user_value_present(run_key, agent_value());
  if (!present) return std::unexpected(present.error());
  // The place is text for the user to find the entry by, so it spells out the root key, which
  // run_key itself leaves out.
  const std::string place = fmt::format("HKEY_CURRENT_USER\\{}, value \"{}\"", windows::narrow(run_key), agent_entry_name);
  return EntryPlace{.place = place, .present = *present};
}

Result<std::filesystem::path> themed_launcher_file() {
  const auto menu = platform::menu_entries_dir();
  if (!menu) return std::unexpected(menu.error());
  return *menu / windows::widen(fmt::format("{}.lnk", themed_launcher_name));
}

// The value is a command line: the program's path in quotes, so that a path with
// spaces is not read as a shorter program given the rest as its arguments.
Result<void> set_agent_autostart(bool wanted, const std::filesystem::path& program) {
  if (!wanted) return windows::remove_user_value(run_key, agent_value());
  return windows::write_user_string(run_key, agent_value(), windows::command_line(program.wstring(), {L"agent"}));
}

Result<void> set_themed_launcher(bool wanted, const std::filesystem::path& codex, std::uint16_t port) {
  const auto file = themed_launcher_file();
  if (!file) return std::unexpected(file.error());
  // An absent shortcut makes remove return false without setting the error, so switching off twice
  // succeeds; only a removal that really failed is reported.
  if (!wanted) {
    std::error_code error;
    std::filesystem::remove(*file, error);
    if (error) return std::unexpected(fmt::format("remove {}: {}", file->string(), error.message()));
    return {};
  }
  // The switches are built for this port and stored in the shortcut, so a new port takes effect
  // there only once the shortcut is written again.
  std::vector<std::wstring> switches;
  for (const std::string& word : launch::codex_cdp_switches(port)) switches.push_back(windows::widen(word));
  return windows::write_shell_link(*file, windows::ShellLink{.target = codex,
                                                             .arguments = windows::argument_line(switches),
                                                             .description = windows::widen(themed_launcher_comment)});
}

}  // namespace tintorel::app
