#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tintorel::crypto {

// `bytes` in standard Base64 with padding, on one line: "ab" -> "YWI=".
std::string base64_encode(std::string_view bytes);

// The same, written at the end of `text` without an intermediate copy.
void append_base64(std::string& text, std::string_view bytes);

// The bytes of standard Base64 text with padding; white space in it is skipped, as
// package pictures may be wrapped. None when it is no such text: "YW I=" -> "ab".
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace tintorel::crypto
