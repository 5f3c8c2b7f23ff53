/*
 * Alternates between copying a stretch that needs no escape and escaping the single byte that ends
 * it. next_to_escape finds that byte, testing eight at a time and then one by one.
 */
#include "json/string_literal.hpp"

#include <cstdint>
#include <cstring>

namespace tintorel::json {
namespace {

constexpr std::uint64_t every_byte = 0x0101010101010101;
constexpr std::uint64_t high_bits = 0x8080808080808080;

// Whether any of the eight bytes of `word` is below `limit` (at most 0x80).
bool has_byte_below(std::uint64_t word, std::uint8_t limit) {
  // Subtracting sets the high bit of a byte below limit (0x1f - 0x20 gives 0xff), and ~word drops
  // bytes from 0x80 up. A borrow can mark a higher byte wrongly, but only above a real hit, so the
  // answer for the whole word holds.
  return ((word - every_byte * limit) & ~word & high_bits) != 0;
}

// XOR turns the bytes equal to byte into zero, the sole value below 1.
bool has_byte(std::uint64_t word, std::uint8_t byte) { return has_byte_below(word ^ (every_byte * byte), 1); }

bool needs_escape(std::uint8_t byte) { return byte < 0x20 || byte == '"' || byte == '\\'; }

bool needs_escape(std::uint64_t word) {
  return has_byte_below(word, 0x20) || has_byte(word, '"') || has_byte(word, '\\');
}

// The position of the first byte at or after `from` that needs an escape, or the size.
std::size_t next_to_escape(std::string_view text, std::size_t from) {
  for (std::uint64_t word; from + sizeof word <= text.size(); from += sizeof word) {
    std::memcpy(&word, text.data() + from, sizeof word);
    // The word tells only that a hit lies somewhere in it; the byte loop below finds which, and
    // covers a tail under eight bytes.
    if (needs_escape(word)) break;
  }
  while (from < text.size() && !needs_escape(static_cast<std::uint8_t>(text[from]))) ++from;
  return from;
}

void append_escape(std::string& out, std::uint8_t byte) {
  switch (byte) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: {
      constexpr char hex[] = "0123456789abcdef";
      const char escape[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xf]};
      out.append(escape, sizeof escape);
    }
  }
}

}  // namespace

void append_string_literal(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t copied = 0; copied < text.size();) {
    const std::size_t next = next_to_escape(text, copied);
    out.append(text.substr(copied, next - copied));
    if (next == text.size()) break;
    append_escape(out, static_cast<std::uint8_t>(text[next]));
    copied = next + 1;
  }
  out += '"';
}

}  // namespace tintorel::json
