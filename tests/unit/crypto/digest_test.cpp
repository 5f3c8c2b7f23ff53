/*
 * Checks SHA-256 against known digests and Base64 in both directions, including each padding
 * length and bytes that are not text.
 */
#include "crypto/base64.hpp"
#include "crypto/sha256.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tintorel::crypto {
namespace {

TEST(Digest, Sha256HexOfKnownTexts) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Digest, Base64WithPadding) {
  // The explicit length 3 keeps the zero byte, at which a plain C string would end.
  const struct {
    std::string bytes, text;
  } cases[] = {{"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {std::string("\xFF\x00\x10", 3), "/wAQ"}};
  for (const auto& c : cases) EXPECT_EQ(base64_encode(c.bytes), c.text) << c.bytes;
}

TEST(Digest, Base64DecodedSkippingWhiteSpace) {
  // White space is dropped before decoding, but `YWJ` is short of a group of four and `*` is
  // outside the alphabet, so both give nothing.
  const struct {
    std::string text;
    std::optional<std::string> bytes;
  } cases[] = {{"", ""},       {"YQ==", "a"},          {"YW I=", "ab"},          {"YW\r\nJj\n", "abc"},
               {"/wAQ", std::string("\xFF\x00\x10", 3)}, {"YWJ", std::nullopt}, {"YW*j", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(base64_decode(c.text), c.bytes) << c.text;
}

}  // namespace
}  // namespace tintorel::crypto
