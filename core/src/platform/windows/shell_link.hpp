#pragma once

#include "result.hpp"

#include <filesystem>
#include <string>

namespace tintorel::platform::windows {

// A shortcut (a .lnk file) that Explorer and the Start menu start: `target` with the
// command line `arguments` after it.
struct ShellLink {
  std::filesystem::path target;
  std::wstring arguments;  // as argument_line writes them
  std::wstring description;
};

// Writes `file` through the shell's own ShellLink object, replacing a shortcut there
// and creating its folder. COM is set up on the calling thread for the call unless it
// is already. "write the shortcut {file}: {reason}"
Result<void> write_shell_link(const std::filesystem::path& file, const ShellLink& link);

}  // namespace tintorel::platform::windows
