#pragma once

#include "result.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tintorel::update {

// The public half of a minisign key pair (Ed25519).
struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id;
  std::array<std::uint8_t, 32> key;
};

// The key as the build configures it: the Base64 encoding of the two-line text of a
// minisign .pub file, an "untrusted comment:" line, then the key line (Base64 of "Ed",
// the 8-byte key id and the 32-byte key). White space around it is ignored.
Result<MinisignPublicKey> read_minisign_public_key(std::string_view base64_text);

// Checks `data` against the whole text of its .minisig file: the signature (over the
// data, or over its BLAKE2b-512 digest in the prehashed form) must come from `key`, and
// the global signature must cover the signature and the trusted comment. The value is
// the trusted comment, verified: what the signer said the data is.
Result<std::string> verify_minisign(std::span<const std::uint8_t> data, std::string_view signature_text,
                             const MinisignPublicKey& key);

// The key id as minisign prints it: the 8 bytes read as a little-endian number, in
// upper-case hexadecimal digits without leading zeros ("DB6845FB56DD1780").
std::string key_id_text(const std::array<std::uint8_t, 8>& key_id);

}  // namespace tintorel::update
