/*
 * Checks a minisign signature over a block of bytes against a public key and gives back the
 * trusted comment signed along with it. The signature text is cut into lines and decoded into
 * fixed-size arrays; then the key ids are compared, the data's signature is verified, and last the
 * global signature. The first step that fails ends the check with a sentence for the user, so the
 * comment is returned only after both signatures have matched. Reading a key and verifying each
 * set up libsodium before they decode anything.
 */
#include "update/minisign.hpp"

#include "result.hpp"

#include <fmt/format.h>
#include <sodium.h>

#include <algorithm>
#include <optional>
#include <ranges>
#include <vector>

namespace tintorel::update {
namespace {

// The space at the end belongs to both prefixes, so a line that stops at the colon is refused.
constexpr std::string_view untrusted_prefix = "untrusted comment: ";
constexpr std::string_view trusted_prefix = "trusted comment: ";

// The two algorithm tags of a signature line: Ed25519 over the data itself, and over
// the data's BLAKE2b-512 digest.
constexpr std::string_view legacy_algorithm = "Ed";
constexpr std::string_view prehashed_algorithm = "ED";

using Bytes = std::vector<std::uint8_t>;

// libsodium must be set up once before it is used; later calls do nothing.
Result<void> initialise_sodium() {
  // The call gives 0 the first time and 1 when the library is already set up, so only a negative
  // value is a failure.
  if (sodium_init() < 0) return std::unexpected("the signature library could not be initialised");
  return {};
}

// Standard Base64 with padding, nothing around it.
std::optional<Bytes> decode_base64(std::string_view text) {
  // Four characters carry three bytes, and the extra 3 leaves room for a remainder: 100 characters
  // get 78 bytes here, cut to the 74 decoded below.
  Bytes bytes(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // No characters are set to be ignored, so decoding stops at a line break or space. Because `end`
  // is asked for, libsodium reports success even then, and the comparison with the text's end is
  // what refuses leftovers.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

// The lines of a text file, without their line ends ("\n" or "\r\n"); a last empty
// line after the final line end is not one.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into `text`, which must outlive them.
  std::vector<std::string_view> lines;
  for (const auto part : std::views::split(text, '\n')) {
    std::string_view line(part.begin(), part.end());
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
  }
  // Just one empty line is dropped: "a\n" gives one line, but "a\n\n" gives two, which the
  // callers' line counts then notice.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string_view trim_ascii(std::string_view text) {
  constexpr std::string_view spaces = " \t\r\n";
  const auto first = text.find_first_not_of(spaces);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

// Does not check the size: callers first make sure that `bytes` holds at least `offset` + N bytes.
template <std::size_t N>
std::array<std::uint8_t, N> take_array(const Bytes& bytes, std::size_t offset) {
  std::array<std::uint8_t, N> out{};
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), N, out.begin());
  return out;
}

// The signature line: algorithm (2 bytes), key id (8), Ed25519 signature (64).
struct SignatureLine {
  std::string_view algorithm;
  std::array<std::uint8_t, 8> key_id;
  std::array<std::uint8_t, crypto_sign_BYTES> signature;
};

// The four lines of a .minisig file.
struct SignatureFile {
  SignatureLine signature;
  // A view into the signature text given to read_signature_file, without the prefix.
  std::string_view trusted_comment;
  std::array<std::uint8_t, crypto_sign_BYTES> global_signature;
};

std::string malformed(std::string_view why) { return fmt::format("the signature is malformed: {}", why); }

Result<SignatureLine> read_signature_line(std::string_view line) {
  const auto bytes = decode_base64(line);
  if (!bytes) return std::unexpected(malformed("its signature line is not Base64 text"));
  if (bytes->size() != 2 + 8 + crypto_sign_BYTES) {
    return std::unexpected(malformed(fmt::format("its signature line holds {} bytes instead of 74", bytes->size())));
  }
  const std::string_view algorithm(reinterpret_cast<const char*>(bytes->data()), 2);
  for (const std::string_view known : {legacy_algorithm, prehashed_algorithm}) {
    if (algorithm == known) {
      // Stores `known`, a view of a constant, and not `algorithm`, which points into `bytes` and
      // would dangle after the return. The key id starts after the 2 tag bytes, the signature at 2
      // + 8 = 10.
      return SignatureLine{known, take_array<8>(*bytes, 2), take_array<crypto_sign_BYTES>(*bytes, 10)};
    }
  }
  return std::unexpected(malformed("it names an unknown signature algorithm"));
}

Result<SignatureFile> read_signature_file(std::string_view text) {
  const auto lines = lines_of(text);
  if (lines.size() != 4) return std::unexpected(malformed(fmt::format("it has {} lines instead of 4", lines.size())));
  if (!lines[0].starts_with(untrusted_prefix)) {
    return std::unexpected(malformed("its first line is not an untrusted comment"));
  }
  auto signature = read_signature_line(lines[1]);
  if (!signature) return std::unexpected(std::move(signature.error()));
  if (!lines[2].starts_with(trusted_prefix)) {
    return std::unexpected(malformed("its third line is not a trusted comment"));
  }
  const auto global = decode_base64(lines[3]);
  if (!global || global->size() != crypto_sign_BYTES) {
    return std::unexpected(malformed("its global signature line is not a Base64 signature"));
  }
  return SignatureFile{*signature, lines[2].substr(trusted_prefix.size()), take_array<crypto_sign_BYTES>(*global, 0)};
}

bool signature_valid(std::span<const std::uint8_t> message, std::span<const std::uint8_t, crypto_sign_BYTES> signature,
                     const MinisignPublicKey& key) {
  return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), key.key.data()) == 0;
}

// What the signature line signs: the data itself, or its BLAKE2b-512 digest.
bool data_signature_valid(std::span<const std::uint8_t> data, const SignatureLine& line, const MinisignPublicKey& key) {
  if (line.algorithm == legacy_algorithm) return signature_valid(data, line.signature, key);
  // The maximum digest size is 64 bytes, the 512 bits that the prehashed form signs; the null key
  // with length 0 makes it a plain, unkeyed hash.
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
  crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
  return signature_valid(digest, line.signature, key);
}

// The global signature covers the signature bytes followed by the trusted comment.
bool trusted_comment_valid(const SignatureFile& file, const MinisignPublicKey& key) {
  // Only the 64 raw signature bytes go in, without algorithm tag or key id, and the comment goes
  // in without its prefix and line end. This ties the comment to this one signature.
  Bytes message(file.signature.signature.begin(), file.signature.signature.end());
  message.insert(message.end(), file.trusted_comment.begin(), file.trusted_comment.end());
  return signature_valid(message, file.global_signature, key);
}

}  // namespace

std::string key_id_text(const std::array<std::uint8_t, 8>& key_id) {
  // minisign prints the id as a little-endian number, without leading zeros.
  std::uint64_t number = 0;
  // Going from the last byte to the first makes byte 0 the lowest: 01 02 followed by six zero
  // bytes becomes 0x0201, printed as "201".
  for (const std::uint8_t byte : std::views::reverse(key_id)) number = (number << 8) | byte;
  return fmt::format("{:X}", number);
}

Result<MinisignPublicKey> read_minisign_public_key(std::string_view base64_text) {
  if (auto ready = initialise_sodium(); !ready) return std::unexpected(ready.error());
  // The key is Base64 twice over: the outer layer holds the whole two-line key file, whose second
  // line is Base64 again. `lines` points into `file`, so `file` has to stay alive until the key
  // line is decoded.
  const auto file = decode_base64(trim_ascii(base64_text));
  if (!file) return std::unexpected("the update public key is not Base64 text");
  const auto lines = lines_of(std::string_view(reinterpret_cast<const char*>(file->data()), file->size()));
  if (lines.size() != 2 || !lines[0].starts_with(untrusted_prefix)) {
    return std::unexpected("the update public key is not the text of a minisign public key file");
  }
  const auto key = decode_base64(trim_ascii(lines[1]));
  // The size, 2 + 8 + 32 = 42 bytes, is tested before the tag bytes are read, so at() cannot throw
  // on a short key.
  if (!key || key->size() != 2 + 8 + crypto_sign_PUBLICKEYBYTES || key->at(0) != 'E' || key->at(1) != 'd') {
    return std::unexpected("the update public key's key line is not a minisign Ed25519 key");
  }
  return MinisignPublicKey{take_array<8>(*key, 2), take_array<crypto_sign_PUBLICKEYBYTES>(*key, 10)};
}

Result<std::string> verify_minisign(std::span<const std::uint8_t> data, std::string_view signature_text,
                                    const MinisignPublicKey& key) {
  if (auto ready = initialise_sodium(); !ready) return std::unexpected(ready.error());
  const auto file = read_signature_file(signature_text);
  if (!file) return std::unexpected(file.error());
  // Compared before any verification, so that a signature from another key is reported with both
  // ids and not as a mismatch of the contents.
  if (file->signature.key_id != key.key_id) {
    return std::unexpected(fmt::format("the update's signature was made with another key (key id {}, expected {})",
                                       key_id_text(file->signature.key_id), key_id_text(key.key_id)));
  }
  if (!data_signature_valid(data, file->signature, key)) {
    return std::unexpected("the update's signature does not match its contents");
  }
  if (!trusted_comment_valid(*file, key)) return std::unexpected("the signature's trusted comment was altered");
  // Copied into a string because the comment is a view into the caller's `signature_text`.
  return std::string(file->trusted_comment);
}

}  // namespace tintorel::update
