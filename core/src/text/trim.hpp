#pragma once

#include <string_view>

namespace tintorel::text {

// `text` (valid UTF-8) without white space at either end, white space being every
// character with the Unicode White_Space property:
//   "\u3000 ocean\t\n" -> "ocean"      "\u00A0" -> ""      "a b" -> "a b"
std::string_view trim_whitespace(std::string_view text);

// `text` without white space at its end:  "a b \n\n" -> "a b"
std::string_view trim_trailing_whitespace(std::string_view text);

}  // namespace tintorel::text
