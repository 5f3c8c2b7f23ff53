#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tintorel::platform::windows {

// UTF-8 to the system's UTF-16 and back; invalid input is replaced, never refused.
std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);

// A helper's output, read as UTF-8 (invalid bytes replaced), cut into lines without
// their line breaks and surrounding white space, empty lines left out.
std::vector<std::wstring> output_lines(std::string_view output);

}  // namespace tintorel::platform::windows
