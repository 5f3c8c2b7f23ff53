#pragma once

#include "result.hpp"

#include <expected>
#include <filesystem>
#include <string>

namespace tintorel::platform {

// The per-user folders the system names. Linux: the XDG base directories;
// Windows: the known folders. Errors are sentences such as "HOME is not set".

// Settings that follow the user (Linux: $XDG_CONFIG_HOME or ~/.config; Windows: %APPDATA%,
// else the known folder RoamingAppData).
Result<std::filesystem::path> roaming_data_dir();
// Data kept on this machine (Linux: $XDG_DATA_HOME or ~/.local/share; Windows: %LOCALAPPDATA%,
// else the known folder LocalAppData).
Result<std::filesystem::path> local_data_dir();
// The user's home folder. Linux: $HOME. Windows: %USERPROFILE%, else %HOMEDRIVE% with
// %HOMEPATH%, else %HOME%. The error names the variable that is missing.
Result<std::filesystem::path> home_dir();
// Logs and other state (Linux: $XDG_STATE_HOME or ~/.local/state; Windows: %LOCALAPPDATA%).
Result<std::filesystem::path> state_dir();
// The user's own entries of the application menu (Linux: applications/ in the local data
// folder; Windows: the known folder Programs, the Start menu's).
Result<std::filesystem::path> menu_entries_dir();

}  // namespace tintorel::platform
