/*
 * Encodes and decodes standard Base64 with OpenSSL's EVP block functions. Both directions write
 * straight into the result string's storage and set its length from the count OpenSSL returns.
 */
#include "crypto/base64.hpp"

#include <openssl/evp.h>

namespace tintorel::crypto {

std::string base64_encode(std::string_view bytes) {
  std::string text;
  append_base64(text, bytes);
  return text;
}

void append_base64(std::string& text, std::string_view bytes) {
  // EVP_EncodeBlock writes four characters for every three bytes, and a terminating zero.
  const std::size_t start = text.size();
  // Two bytes need 4 * ((2 + 2) / 3) + 1 = 5 characters of room; the returned length, start + 4,
  // drops the terminating zero.
  text.resize_and_overwrite(start + 4 * ((bytes.size() + 2) / 3) + 1, [&](char* data, std::size_t) {
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(data + start),
                                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return start + static_cast<std::size_t>(written);
  });
}

std::optional<std::string> base64_decode(std::string_view text) {
  std::string packed;
  packed.reserve(text.size());
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\f' && c != '\r') packed.push_back(c);
  }
  if (packed.size() % 4 != 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as decoded zero bytes, so they are taken off here: "YWI="
  // decodes to 3 bytes, less 1 is 2.
  const std::size_t padding = packed.ends_with("==") ? 2 : packed.ends_with('=') ? 1 : 0;
  std::string bytes;
  bool valid = true;
  bytes.resize_and_overwrite(packed.size() / 4 * 3, [&](char* data, std::size_t size) {
    const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(data),
                                        reinterpret_cast<const unsigned char*>(packed.data()), static_cast<int>(packed.size()));
    // A character outside the alphabet gives -1, which never equals the size.
    valid = decoded == static_cast<int>(size);
    return valid ? size - padding : 0;
  });
  if (!valid) return std::nullopt;
  return bytes;
}

}  // namespace tintorel::crypto
