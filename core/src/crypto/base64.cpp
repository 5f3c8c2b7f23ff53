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
  text.resize_and_overwrite(start + 4 * ((bytes.size() + 2) / 3) + 1, [&](char* data, std::size_t) {
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(data + start),
                                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return start + static_cast<std::size_t>(written);
  });
}

}  // namespace tintorel::crypto
