#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintorel::platform::windows {

struct HelperRun {
  unsigned long exit_code = 0;
  std::string output;  // standard output as the helper wrote it
};

// Runs a system helper (tasklist, taskkill, powershell, where.exe) found through the
// search path, without a console window (CREATE_NO_WINDOW), captures its standard
// output and waits for it. nullopt when it cannot be found or started.
std::optional<HelperRun> run_helper(std::wstring_view name, const std::vector<std::wstring>& arguments);

// The command line that hands `arguments` to a program unchanged, each quoted as the
// C runtime splits them: a "b c" d\"e -> "a" "b c" "d\\\"e".
std::wstring command_line(std::wstring_view program, const std::vector<std::wstring>& arguments);

}  // namespace tintorel::platform::windows
