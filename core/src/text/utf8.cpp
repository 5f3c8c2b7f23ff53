#include "text/utf8.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace tintorel::text {
namespace {

// Packages are mostly Base64, so runs of ASCII are checked eight bytes at a time.
bool eight_ascii_bytes(const unsigned char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return (word & 0x8080808080808080ULL) == 0;
}

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed sequence starting with a non-ASCII byte at `at`, or 0.
std::size_t sequence_length(const unsigned char* at, std::size_t left) {
  const unsigned char lead = at[0];
  // Bounds of the second byte exclude overlong forms, surrogates and code points
  // above U+10FFFF (the table of well-formed sequences in the Unicode standard).
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (left < length || at[1] < low || at[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!continuation(at[i])) return 0;
  }
  return length;
}

}  // namespace

std::optional<std::size_t> first_invalid_utf8(std::string_view bytes) {
  const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* at = begin;
  std::size_t left = bytes.size();
  while (left > 0) {
    if (left >= 8 && eight_ascii_bytes(at)) {
      at += 8;
      left -= 8;
    } else if (*at < 0x80) {
      ++at;
      --left;
    } else {
      const std::size_t length = sequence_length(at, left);
      if (length == 0) return static_cast<std::size_t>(at - begin);
      at += length;
      left -= length;
    }
  }
  return std::nullopt;
}

bool is_valid_utf8(std::string_view bytes) { return !first_invalid_utf8(bytes); }

std::string lossy_utf8_prefix(std::string_view bytes, std::size_t max_code_points) {
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  std::string text;
  for (std::size_t count = 0; left > 0 && count < max_code_points; ++count) {
    const std::size_t length = *at < 0x80 ? 1 : sequence_length(at, left);
    if (length == 0) {
      text += "\uFFFD";
      ++at;
      --left;
      continue;
    }
    text.append(reinterpret_cast<const char*>(at), length);
    at += length;
    left -= length;
  }
  return text;
}

std::size_t count_code_points(std::string_view text) {
  return static_cast<std::size_t>(
      std::ranges::count_if(text, [](char c) { return !continuation(static_cast<unsigned char>(c)); }));
}

}  // namespace tintorel::text
