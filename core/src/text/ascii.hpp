#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace tintorel::text {

// Character tests and case changes that look at ASCII letters and digits only, the
// same in every locale; any other byte (UTF-8 included) is left as it is.

constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

constexpr bool is_ascii_alphanumeric(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_ascii_digit(c);
}

constexpr char to_ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// "Data:IMAGE/Png" -> "data:image/png"   "ÉA" -> "Éa"
inline std::string to_ascii_lowercase(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), to_ascii_lower);
  return lower;
}

// "TintoRel" equals "tintorel"; "É" does not equal "é".
constexpr bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return to_ascii_lower(x) == to_ascii_lower(y); });
}

}  // namespace tintorel::text
