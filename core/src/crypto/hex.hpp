#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tintorel::crypto {

// The bytes as lower-case hexadecimal, two digits a byte: how digests are written.
inline std::string lower_hex(std::span<const unsigned char> bytes) {
  constexpr std::string_view digits = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    text += digits[byte >> 4];
    text += digits[byte & 0x0f];
  }
  return text;
}

}  // namespace tintorel::crypto
