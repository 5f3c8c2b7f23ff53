#include "platform/windows/command_line.hpp"

namespace tintorel::platform::windows {
namespace {

void append_quoted(std::wstring& line, std::wstring_view argument) {
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped; others stay as they are.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');  // before the closing quote
  line += L'"';
}

}  // namespace

std::wstring command_line(std::wstring_view program, const std::vector<std::wstring>& arguments) {
  std::wstring line;
  append_quoted(line, program);
  if (!arguments.empty()) line += L' ' + argument_line(arguments);
  return line;
}

std::wstring argument_line(const std::vector<std::wstring>& arguments) {
  std::wstring line;
  for (const auto& argument : arguments) {
    if (!line.empty()) line += L' ';
    append_quoted(line, argument);
  }
  return line;
}

}  // namespace tintorel::platform::windows
