#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tintorel::platform {

// What tells the running Codex desktop app's processes from every other program's.
struct CodexIdentity {
  std::optional<std::filesystem::path> app;            // the executable discovery chose
  std::optional<std::filesystem::path> launch_record;  // where this program notes the Codex it started
  std::optional<std::uint16_t> devtools_port;          // the port it asked that Codex to open
};

// Windows asks for the image names ChatGPT.exe and Codex.exe. Linux looks only at the
// current user's processes, and a process is the app's when
// - it runs the app's file, or its command line starts with the app's path (a wrapper
//   that renames itself); when the app's path is a symbolic link, only a command line
//   that starts with the link counts, so other programs of a shared binary are not it;
// - the app is a script and the process runs the interpreter its #! line names
//   (`#!/usr/bin/env NAME`: NAME as found on the search path) with the script;
// - it is the process this program started (its id and start time in the launch
//   record: a launcher that execs the real program keeps both), or in that process's
//   session while it lives; once it has ended, the one of its session that listens on
//   the DevTools port.
// An editor or pager open on a launcher script, or a command-line tool that merely
// shares a name, is never the app.
bool codex_running(const CodexIdentity& codex);

// Asks every process of the app to end. Windows: `taskkill /IM {name} /F /T` for
// ChatGPT.exe, then Codex.exe; Linux: SIGTERM, through a process handle taken before
// the process is looked at, so that an id the system has given to another process in
// the meantime is never signalled.
void stop_codex(const CodexIdentity& codex);

// Ends the processes that outlived the wait after stop_codex. Windows: nothing more
// (taskkill already forced them); Linux: SIGKILL.
void kill_codex(const CodexIdentity& codex);

// Notes in `record` the process this program has just started as Codex, so that a
// later run of the program knows it too. Windows knows Codex by its image names and
// keeps no record.
void record_launched_codex(int process_id, const std::filesystem::path& record);

}  // namespace tintorel::platform
