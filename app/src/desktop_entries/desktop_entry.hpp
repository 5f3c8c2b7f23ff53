#pragma once

#include "result.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace tintorel::app {

// A program's entry for the desktop (freedesktop.org Desktop Entry): the menus show it
// under `name`, a session starts it at login when it lies in an autostart folder.
struct DesktopEntry {
  std::string name;
  std::string comment;
  std::filesystem::path program;
  std::vector<std::string> arguments;
  bool in_menus = true;
};

// The file's text; every word of the command is quoted and escaped, so that a path
// with spaces, quotes or "%" reaches the program as it is.
std::string desktop_entry_text(const DesktopEntry& entry);

// Writes the file whole (through a temporary file and a rename), creating its folder.
// "write {path}: {reason}"
Result<void> write_desktop_entry(const std::filesystem::path& file, const DesktopEntry& entry);

// Removes the file; one that is not there is no error. "remove {path}: {reason}"
Result<void> remove_desktop_entry(const std::filesystem::path& file);

}  // namespace tintorel::app
