/*
 * Exercises reading a minisign public key and verifying signatures over an artifact held in
 * memory. The fixture's signer signs, and its configured text is read back into the key that
 * verify_minisign takes. A good signature yields its trusted comment. The failure tests start from
 * valid text, spoil one part of it and compare the exact error, so that each check is reached by
 * itself.
 */
#include "update/minisign.hpp"

#include "crypto/base64.hpp"
#include "minisign_key.hpp"
#include "temp_dir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace tintorel::update {
namespace {

using ::testing::HasSubstr;
using testing::MinisignKey;

// The span borrows the text's bytes and must not outlive them. Passing a temporary string straight
// into a call works, because it lives until the whole expression ends.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A final line break adds no empty line: "a\nb\n" and "a\nb" both give two lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    // On a last line without a break, end is npos, and substr cuts the huge length down to what is
    // left.
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// The ending follows the last line as well, so with the default ending this undoes lines_of for a
// text that ends in a line break.
std::string joined(const std::vector<std::string>& lines, std::string_view end = "\n") {
  std::string text;
  for (const auto& line : lines) text += line + std::string(end);
  return text;
}

// The key id the .pub file's comment names, as minisign prints it.
std::string printed_key_id(const MinisignKey& key) {
  return lines_of(testing::read_file(key.public_file()))[0].substr(
      std::string("untrusted comment: minisign public key ").size());
}

class Minisign : public ::testing::Test {
 protected:
  // Members are initialised in this order: the signer needs the folder, and the key is read from
  // the signer.
  testing::TempDir folder;
  MinisignKey signer{folder.path()};
  MinisignPublicKey key = read_minisign_public_key(signer.configured()).value();
  const std::string artifact = "the program's new build\n" + std::string(100000, '\x7f');
};

TEST_F(Minisign, ReadsTheConfiguredKeyWithTheIdMinisignPrints) {
  EXPECT_EQ(key_id_text(key.key_id), printed_key_id(signer));
  // Spaces and line breaks around the configured text must not change the key that is read.
  const auto padded = read_minisign_public_key("  \n" + signer.configured() + "\n");
  ASSERT_TRUE(padded) << padded.error();
  EXPECT_EQ(padded->key, key.key);
}

TEST(MinisignKeyId, PrintsAsALittleEndianNumberWithoutLeadingZeros) {
  // The bytes print from last to first. In the second row the last byte, 0x0C, prints as a single
  // C, so the text has 15 digits instead of 16.
  EXPECT_EQ(key_id_text({0x80, 0x17, 0xDD, 0x56, 0xFB, 0x45, 0x68, 0xDB}), "DB6845FB56DD1780");
  EXPECT_EQ(key_id_text({0xFF, 0xF4, 0x8A, 0x3B, 0xF8, 0x87, 0xBA, 0x0C}), "CBA87F83B8AF4FF");
  EXPECT_EQ(key_id_text({0x01, 0, 0, 0, 0, 0, 0, 0}), "1");
}

TEST_F(Minisign, PrehashedAndLegacySignaturesVerify) {
  // The prehashed form signs a hash of the data and the legacy form the data itself, so each takes
  // its own way through verification.
  for (const auto form : {MinisignKey::Form::prehashed, MinisignKey::Form::legacy}) {
    const std::string signature = signer.sign(artifact, "timestamp:1797341504\tfile:tintorel", form);
    const auto verified = verify_minisign(bytes_of(artifact), signature, key);
    ASSERT_TRUE(verified) << verified.error();
    EXPECT_EQ(*verified, "timestamp:1797341504\tfile:tintorel");
    // The carriage returns must be stripped before the trusted comment is checked, since the
    // global signature covers that comment's exact text.
    const auto with_crlf = verify_minisign(bytes_of(artifact), joined(lines_of(signature), "\r\n"), key);
    ASSERT_TRUE(with_crlf) << with_crlf.error();
    EXPECT_EQ(*with_crlf, "timestamp:1797341504\tfile:tintorel");
  }
}

TEST_F(Minisign, ASignatureByAnotherKeyIsRefusedNamingBothKeys) {
  const MinisignKey other(folder.path(), "other");
  const auto refused = verify_minisign(bytes_of(artifact), other.sign(artifact), key);
  ASSERT_FALSE(refused);
  // Both ids come from the comments in the .pub files, not from key_id_text, so the message is
  // held against an independent spelling.
  EXPECT_EQ(refused.error(), "the update's signature was made with another key (key id " + printed_key_id(other) +
                                 ", expected " + printed_key_id(signer) + ")");
}

TEST_F(Minisign, ATamperedArtifactOrTrustedCommentIsRefused) {
  std::string tampered = artifact;
  // Flips one bit deep inside the long run of equal bytes, leaving the length and both ends
  // unchanged.
  tampered[50000] ^= 1;
  for (const auto form : {MinisignKey::Form::prehashed, MinisignKey::Form::legacy}) {
    const std::string signature = signer.sign(artifact, "release 0.2.0", form);
    const auto changed_data = verify_minisign(bytes_of(tampered), signature, key);
    ASSERT_FALSE(changed_data);
    EXPECT_EQ(changed_data.error(), "the update's signature does not match its contents");
    EXPECT_FALSE(verify_minisign(bytes_of(artifact.substr(1)), signature, key));

    // The artifact's own signature still matches here, so the refusal has to come from the global
    // signature over the trusted comment.
    auto lines = lines_of(signature);
    lines[2] = "trusted comment: release 9.9.9";
    const auto changed_comment = verify_minisign(bytes_of(artifact), joined(lines), key);
    ASSERT_FALSE(changed_comment);
    EXPECT_EQ(changed_comment.error(), "the signature's trusted comment was altered");
  }
}

TEST_F(Minisign, AMalformedSignatureTextSaysWhatIsWrong) {
  const auto lines = lines_of(signer.sign(artifact));
  // Changes one line of a valid signature and keeps the other three, so the error can only be
  // about that line.
  const auto with_line = [&](std::size_t index, const std::string& line) {
    auto changed = lines;
    changed[index] = line;
    return joined(changed);
  };
  // 2 + 72 bytes make the 74 a signature line must hold, so the length check passes and the
  // algorithm's name is what fails.
  const std::string unknown_algorithm = crypto::base64_encode("XX" + std::string(72, 'a'));
  // Cutting four Base64 characters from the signature line removes three bytes, which gives the 71
  // in its row.
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"", "it has 0 lines instead of 4"},
      {joined({lines[0], lines[1], lines[2]}), "it has 3 lines instead of 4"},
      {joined(lines) + "more\n", "it has 5 lines instead of 4"},
      {with_line(0, "comment: x"), "its first line is not an untrusted comment"},
      {with_line(1, "not base64!"), "its signature line is not Base64 text"},
      {with_line(1, lines[1].substr(4)), "its signature line holds 71 bytes instead of 74"},
      {with_line(1, unknown_algorithm), "it names an unknown signature algorithm"},
      {with_line(2, "release 0.2.0"), "its third line is not a trusted comment"},
      {with_line(3, "AAAA"), "its global signature line is not a Base64 signature"},
      {with_line(3, lines[3] + "x"), "its global signature line is not a Base64 signature"},
  };
  for (const auto& c : cases) {
    const auto refused = verify_minisign(bytes_of(artifact), c.text, key);
    ASSERT_FALSE(refused) << c.text;
    EXPECT_EQ(refused.error(), "the signature is malformed: " + c.reason) << c.text;
  }
}

TEST_F(Minisign, ABadPublicKeyIsRefused) {
  const auto pub_lines = lines_of(testing::read_file(signer.public_file()));
  // In the last row, "ED" and 40 more bytes make 42, the size of a real key line (2 for the
  // algorithm, 8 for the id, 32 for the key), so only the algorithm's name is wrong. The row
  // before it fails on length, and the one with pub_lines[1] alone lacks the comment line.
  const struct {
    std::string configured;
    std::string error;
  } cases[] = {
      {"", "the update public key is not the text of a minisign public key file"},
      {"not base64 at all", "the update public key is not Base64 text"},
      {signer.configured() + "x", "the update public key is not Base64 text"},
      {crypto::base64_encode(pub_lines[1]), "the update public key is not the text of a minisign public key file"},
      {crypto::base64_encode(pub_lines[0] + "\nRWQ=\n"),
       "the update public key's key line is not a minisign Ed25519 key"},
      {crypto::base64_encode(pub_lines[0] + "\n" + crypto::base64_encode("ED" + std::string(40, 'k')) + "\n"),
       "the update public key's key line is not a minisign Ed25519 key"},
  };
  for (const auto& c : cases) {
    const auto refused = read_minisign_public_key(c.configured);
    ASSERT_FALSE(refused) << c.configured;
    EXPECT_EQ(refused.error(), c.error) << c.configured;
  }
}

}  // namespace
}  // namespace tintorel::update
