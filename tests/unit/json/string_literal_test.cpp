#include "json/string_literal.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <string>

namespace tintorel::json {
namespace {

std::string literal(std::string_view text) {
  std::string out;
  append_string_literal(out, text);
  return out;
}

TEST(StringLiteral, EscapesQuotesBackslashesAndControlCharacters) {
  struct {
    std::string text;
    const char* literal;
  } cases[] = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\dir", R"("C:\\dir")"},
      {"a\nb\rc\td\be\ff", R"("a\nb\rc\td\be\ff")"},
      {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x7f/é✦", "\"\x7f/é✦\""},  // DEL, the slash and UTF-8 pass as they are
  };
  for (const auto& c : cases) EXPECT_EQ(literal(c.text), c.literal) << c.text;
}

// The fast path reads eight bytes at a time: every byte that needs an escape, at every
// offset within and around an eight-byte block, and bytes next to the ones tested
// (0x20, 0x21, 0x23, 0x5b, 0x5d, 0x80, 0xff), which must pass unescaped.
TEST(StringLiteral, ReadsBackAsTheTextWhereverTheEscapeFalls) {
  std::string special;
  for (int byte = 0; byte < 0x20; ++byte) special += static_cast<char>(byte);
  special += "\"\\ !#[]\x80\xff";
  for (const char byte : special) {
    for (std::size_t at = 0; at < 20; ++at) {
      std::string text(21, 'x');
      text[at] = byte;
      const std::string written = literal(text);
      boost::json::parse_options bytes_as_they_are;
      bytes_as_they_are.allow_invalid_utf8 = true;
      const auto read = boost::json::parse(written, {}, bytes_as_they_are);
      ASSERT_TRUE(read.is_string()) << written;
      EXPECT_EQ(read.as_string(), text) << "byte " << int(static_cast<unsigned char>(byte)) << " at " << at;
    }
  }
}

TEST(StringLiteral, AppendsToWhatIsThere) {
  std::string out = "{\"a\":";
  append_string_literal(out, "b");
  EXPECT_EQ(out, R"({"a":"b")");
}

}  // namespace
}  // namespace tintorel::json
