#include "text/trim.hpp"

#include <algorithm>
#include <array>

namespace tintorel::text {
namespace {

// The UTF-8 forms of the non-ASCII White_Space characters.
constexpr std::array<std::string_view, 19> wide_spaces = {
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
    "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
};

bool ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// The wide spaces begin and end with bytes above ASCII: a text that does not is
// told apart without comparing them all.
bool is_ascii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// The length of the white-space character at the front of `text`, or 0.
std::size_t leading_space(std::string_view text) {
  if (text.empty()) return 0;
  if (ascii_space(text.front())) return 1;
  if (is_ascii(text.front())) return 0;
  const auto wide = std::ranges::find_if(wide_spaces, [&](std::string_view s) { return text.starts_with(s); });
  return wide == wide_spaces.end() ? 0 : wide->size();
}

std::size_t trailing_space(std::string_view text) {
  if (text.empty()) return 0;
  if (ascii_space(text.back())) return 1;
  if (is_ascii(text.back())) return 0;
  const auto wide = std::ranges::find_if(wide_spaces, [&](std::string_view s) { return text.ends_with(s); });
  return wide == wide_spaces.end() ? 0 : wide->size();
}

}  // namespace

std::string_view trim_whitespace(std::string_view text) {
  while (const std::size_t n = leading_space(text)) text.remove_prefix(n);
  return trim_trailing_whitespace(text);
}

std::string_view trim_trailing_whitespace(std::string_view text) {
  while (const std::size_t n = trailing_space(text)) text.remove_suffix(n);
  return text;
}

}  // namespace tintorel::text
