#pragma once

#include "desktop_entries/entry_place.hpp"
#include "result.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tintorel::app {

// The names the entries show.
inline constexpr std::string_view agent_entry_name = "Tintorel agent";
inline constexpr std::string_view themed_launcher_name = "Codex (themed)";
inline constexpr std::string_view themed_launcher_comment = "Codex with the theme applied in Tintorel";

// The login entry that starts `PROGRAM agent`. Linux: the file
// com.tintorel.mivo.agent.desktop in the autostart folder of the user's configuration
// ($XDG_CONFIG_HOME/autostart). Windows: the value "Tintorel agent" of the current
// user's Run key (HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run).
Result<EntryPlace> agent_autostart_entry();

// The menu entry "Codex (themed)". Linux: com.tintorel.mivo.codex-themed.desktop in the
// user's applications folder ($XDG_DATA_HOME/applications). Windows: the shortcut
// "Codex (themed).lnk" in the user's Start-menu Programs. Codex's own entries are never
// touched.
Result<std::filesystem::path> themed_launcher_file();

// Writes the login entry for `program`, or removes it.
Result<void> set_agent_autostart(bool wanted, const std::filesystem::path& program);

// Writes the menu entry that starts `codex` with its DevTools switches for `port`, or
// removes it.
Result<void> set_themed_launcher(bool wanted, const std::filesystem::path& codex, std::uint16_t port);

}  // namespace tintorel::app
