#pragma once

#include <cstddef>
#include <string_view>

namespace tintorel::text {

// True when `bytes` is well-formed UTF-8: no overlong forms, no surrogates, nothing
// above U+10FFFF, no sequence cut short.
bool is_valid_utf8(std::string_view bytes);

// The number of code points in valid UTF-8 text.
std::size_t count_code_points(std::string_view text);

}  // namespace tintorel::text
