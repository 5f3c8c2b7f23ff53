#include "crypto/base64.hpp"

#include <openssl/evp.h>

namespace tintorel::crypto {

std::string base64_encode(std::string_view bytes) {
  // EVP_EncodeBlock writes four characters for every three bytes, and a terminating zero.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  text.resize(static_cast<std::size_t>(written));
  return text;
}

}  // namespace tintorel::crypto
