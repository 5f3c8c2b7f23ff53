#pragma once

#include "result.hpp"

#include <cstdint>
#include <filesystem>

namespace tintorel::app {

// The login entry that starts `PROGRAM agent`: com.tintorel.mivo.agent.desktop in the
// autostart folder of the user's configuration ($XDG_CONFIG_HOME/autostart).
Result<std::filesystem::path> agent_autostart_file();

// The menu entry "Codex (themed)": com.tintorel.mivo.codex-themed.desktop in the
// user's applications folder ($XDG_DATA_HOME/applications). Codex's own entries are
// never touched.
Result<std::filesystem::path> themed_launcher_file();

// Writes the login entry for `program`, or removes it.
Result<void> set_agent_autostart(bool wanted, const std::filesystem::path& program);

// Writes the menu entry that starts `codex` with its DevTools switches for `port`, or
// removes it.
Result<void> set_themed_launcher(bool wanted, const std::filesystem::path& codex, std::uint16_t port);

}  // namespace tintorel::app
