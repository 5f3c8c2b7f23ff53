#pragma once

#include <string>
#include <string_view>

namespace tintorel::crypto {

// `bytes` in standard Base64 with padding, on one line: "ab" -> "YWI=".
std::string base64_encode(std::string_view bytes);

// The same, written at the end of `text` without an intermediate copy.
void append_base64(std::string& text, std::string_view bytes);

}  // namespace tintorel::crypto
