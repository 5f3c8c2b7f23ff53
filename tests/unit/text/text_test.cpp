/*
 * Runs the text helpers over tables of raw bytes and escapes: UTF-8 validity and code point
 * counts, trimming of Unicode white space, and case handling limited to ASCII. Rows are checked
 * with non-fatal expectations, so one run reports all the failing rows, and the streamed input
 * tells them apart.
 */
#include "text/ascii.hpp"
#include "text/trim.hpp"
#include "text/utf8.hpp"

#include <gtest/gtest.h>

namespace tintorel::text {
namespace {

TEST(Utf8, TellsWellFormedTextFromBrokenBytes) {
  struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ASCII long enough for the fast path", true},
      {"caf\xC3\xA9 \xE2\x99\xA1 \xF0\x9F\x8E\x80", true},
      {"\xC3", false},                      // cut short
      {"abcdefgh\xC3(", false},             // bad continuation after an ASCII run
      {"\xC0\xAF", false},                  // overlong '/'
      {"\xE0\x80\xAF", false},              // overlong, three bytes
      {"\xED\xA0\x80", false},              // surrogate U+D800
      {"\xF4\x90\x80\x80", false},          // above U+10FFFF
      {"\xFF", false},
      {std::string(20, 'a') + "\x80", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
  // The seven bytes are a one-byte, a two-byte and a four-byte character, so the count is 3.
  EXPECT_EQ(count_code_points("a\xC3\xA9\xF0\x9F\x8E\x80"), 3u);
}

TEST(Trim, RemovesUnicodeWhiteSpaceAtBothEnds) {
  struct {
    std::string_view text, trimmed;
  } cases[] = {
      {"  ocean \t\n", "ocean"},
      {"\u3000\u00A0ocean\u2029", "ocean"},
      {"a b", "a b"},
      {"\u00A0", ""},
      {"", ""},
      {"\u00E9", "\u00E9"},  // a letter sharing no bytes' meaning with a space
  };
  for (const auto& c : cases) EXPECT_EQ(trim_whitespace(c.text), c.trimmed) << c.text;
  // The leading space has to stay, because this variant touches the end alone.
  EXPECT_EQ(trim_trailing_whitespace(" a = 1 \u3000\n\n"), " a = 1");
}

TEST(Ascii, ChangesAndComparesAsciiLettersOnly) {
  EXPECT_EQ(to_ascii_lowercase("Data:IMAGE/Png.JPG"), "data:image/png.jpg");
  EXPECT_EQ(to_ascii_lowercase("\u00C9T\u00C9"), "\u00C9t\u00C9");  // É keeps its case
  struct {
    std::string_view a, b;
    bool equal;
  } cases[] = {
      {"TintoRel", "tintorel", true}, {"tintorel", "TINTOREL", true}, {"", "", true},
      {"tintorel ", "tintorel", false}, {"\u00C9", "\u00E9", false}, {"[", "{", false},  // the characters just after Z and z
  };
  // "[" is 0x5B and "{" is 0x7B, which differ only in bit 0x20, just as A and a do. A comparison
  // that masked that bit without checking for a letter would call them equal.
  for (const auto& c : cases) EXPECT_EQ(equals_ignoring_ascii_case(c.a, c.b), c.equal) << c.a << " / " << c.b;

  // Slash, colon, @, [, the backtick and { border the ranges 0-9, A-Z and a-z, so a bound that is
  // off by one fails here.
  const std::string_view alphanumeric = "09azAZ", other = "-_ /:@[`{\xC3";
  for (char c : alphanumeric) EXPECT_TRUE(is_ascii_alphanumeric(c)) << c;
  for (char c : other) EXPECT_FALSE(is_ascii_alphanumeric(c)) << c;
  EXPECT_TRUE(is_ascii_digit('7'));
  EXPECT_FALSE(is_ascii_digit('a'));
}

}  // namespace
}  // namespace tintorel::text
