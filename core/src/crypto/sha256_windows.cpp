#include "crypto/sha256.hpp"

#include "crypto/hex.hpp"

#include <windows.h>
#include <bcrypt.h>

#include <array>

namespace tintorel::crypto {

namespace {

// The system's SHA-256 provider, opened once for the program's life.
BCRYPT_ALG_HANDLE sha256_provider() {
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE handle = nullptr;
    BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
    return handle;
  }();
  return provider;
}

}  // namespace

// BCrypt's SHA-256, the system's own.
std::string sha256_hex(std::string_view bytes) {
  std::array<unsigned char, 32> digest{};
  BCryptHash(sha256_provider(), nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
             static_cast<ULONG>(bytes.size()), digest.data(), static_cast<ULONG>(digest.size()));
  return lower_hex(digest);
}

}  // namespace tintorel::crypto
