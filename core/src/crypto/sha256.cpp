/*
 * Hashes the bytes in one OpenSSL call into a stack buffer and returns the digest as lower-case
 * hexadecimal.
 */
#include "crypto/sha256.hpp"

#include "crypto/hex.hpp"

#include <openssl/sha.h>

#include <array>

namespace tintorel::crypto {

std::string sha256_hex(std::string_view bytes) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
  return lower_hex(digest);
}

}  // namespace tintorel::crypto
