/*
 * Converts between UTF-8 and UTF-16 and splits a program's output into lines. Both conversions
 * call the system twice, first for the size and then to fill a string of that length.
 */
#include "platform/windows/wide_text.hpp"

#include <windows.h>

#include <cwctype>

namespace tintorel::platform::windows {

std::wstring widen(std::string_view text) {
  // The system call rejects a length of zero, so empty text is answered here.
  if (text.empty()) return {};
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

std::vector<std::wstring> output_lines(std::string_view output) {
  const std::wstring text = widen(output);
  std::vector<std::wstring> lines;
  for (std::size_t start = 0; start < text.size();) {
    // A last line without a newline ends at the end of the text.
    const std::size_t end = std::min(text.find(L'\n', start), text.size());
    std::size_t first = start, last = end;
    while (first < last && std::iswspace(text[first])) ++first;
    while (last > first && std::iswspace(text[last - 1])) --last;
    // Trimming also takes the carriage return, and blank lines vanish: "a\r\n\r\n b" gives "a" and
    // "b".
    if (last > first) lines.push_back(text.substr(first, last - first));
    start = end + 1;
  }
  return lines;
}

}  // namespace tintorel::platform::windows
