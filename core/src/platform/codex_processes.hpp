#pragma once

#include <filesystem>
#include <optional>

namespace tintorel::platform {

// The running Codex desktop app. `app` is the executable discovery chose, when it
// chose one. Windows asks for the image names ChatGPT.exe and Codex.exe; Linux counts
// a process as the app's only when its executable, or the program or script its
// command line starts, is the file `app` names, so a command-line tool that merely
// shares a name is never touched.

bool codex_running(const std::optional<std::filesystem::path>& app);

// Asks every process of the app to end. Windows: `taskkill /IM {name} /F /T` for
// ChatGPT.exe, then Codex.exe; Linux: SIGTERM.
void stop_codex(const std::optional<std::filesystem::path>& app);

// Ends the processes that outlived the wait after stop_codex. Windows: nothing more
// (taskkill already forced them); Linux: SIGKILL.
void kill_codex(const std::optional<std::filesystem::path>& app);

}  // namespace tintorel::platform
