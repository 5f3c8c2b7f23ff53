/*
 * Encodes and decodes standard Base64 with libsodium, sizing the buffer first and trimming it to
 * the real length afterwards.
 */
#include "crypto/base64.hpp"

#include <sodium.h>

namespace tintorel::crypto {

// libsodium's Base64 (the standard alphabet with padding), the library the Windows
// build carries already for update signatures.

std::string base64_encode(std::string_view bytes) {
  std::string text;
  append_base64(text, bytes);
  return text;
}

void append_base64(std::string& text, std::string_view bytes) {
  const std::size_t start = text.size();
  // This length includes the terminating zero that sodium_bin2base64 writes, so the string must
  // have room for it until the last resize.
  const std::size_t length = sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(start + length);
  sodium_bin2base64(text.data() + start, length, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating zero
}

std::optional<std::string> base64_decode(std::string_view text) {
  // An upper bound, since skipped white space counts too: "YW I=" gets 5 / 4 * 3 + 3 = 6 bytes and
  // uses 2.
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium reports success even if it stopped early, hence the comparison
  // with the text's end.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(),
                        " \t\n\f\r", &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

}  // namespace tintorel::crypto
