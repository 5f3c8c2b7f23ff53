#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tintorel::platform::windows {

// The command line that hands `arguments` to a program unchanged, each quoted as the
// C runtime splits them: a "b c" d\"e -> "a" "b c" "d\\\"e".
std::wstring command_line(std::wstring_view program, const std::vector<std::wstring>& arguments);

// The arguments alone, as command_line writes them after the program (a shortcut keeps
// them apart from its target): "b c" d\"e -> "b c" "d\\\"e".
std::wstring argument_line(const std::vector<std::wstring>& arguments);

}  // namespace tintorel::platform::windows
