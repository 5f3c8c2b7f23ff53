#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tintorel::text {

// True when `bytes` is well-formed UTF-8: no overlong forms, no surrogates, nothing
// above U+10FFFF, no sequence cut short.
bool is_valid_utf8(std::string_view bytes);

// The offset of the first byte that starts no well-formed sequence, or nullopt.
std::optional<std::size_t> first_invalid_utf8(std::string_view bytes);

// The first `max_code_points` characters of `bytes`, each byte that starts no
// well-formed sequence replaced by U+FFFD: ("ab\xFFc", 3) -> "ab\uFFFD".
std::string lossy_utf8_prefix(std::string_view bytes, std::size_t max_code_points);

// The number of code points in valid UTF-8 text.
std::size_t count_code_points(std::string_view text);

}  // namespace tintorel::text
