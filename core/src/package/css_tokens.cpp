/*
 * Splits a style sheet into tokens in a single forward pass. next looks at the current character
 * and picks a reader, and the readers share pos_, each leaving it just after what it consumed.
 * Each token takes at least one character, so repeated calls reach the end. The tokenizer only
 * views the text, which must outlive it, while tokens own their decoded values.
 */
#include "package/css_tokens.hpp"

#include <cstdint>

namespace tintorel::package {
namespace {

bool newline(char c) { return c == '\n' || c == '\r' || c == '\f'; }
bool whitespace(char c) { return c == ' ' || c == '\t' || newline(c); }
bool hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Bytes from 0x80 up count as name characters, which keeps UTF-8 sequences whole. The cast is
// needed because char may be signed.
bool name_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool name_char(char c) { return name_start(c) || (c >= '0' && c <= '9') || c == '-'; }

void append_utf8(std::string& out, std::uint32_t code_point) {
  // Zero, surrogates and values past the Unicode range can't be written as given and become the
  // replacement character U+FFFD.
  if (code_point == 0 || (code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF) code_point = 0xFFFD;
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    // Three bytes of 4, 6 and 6 bits: U+20AC gives E2 82 AC.
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

}  // namespace

// A backslash before a line break or at the very end starts no escape. The size test is needed
// because peek answers '\0' past the end.
bool CssTokenizer::valid_escape(std::size_t ahead) const {
  return peek(ahead) == '\\' && pos_ + ahead + 1 < css_.size() && !newline(peek(ahead + 1));
}

bool CssTokenizer::starts_identifier() const {
  if (name_start(peek()) || valid_escape()) return true;
  // A single hyphen is not enough: "-a" and "--" start a name, "-1" does not.
  return peek() == '-' && (name_start(peek(1)) || peek(1) == '-' || valid_escape(1));
}

void CssTokenizer::skip_comment() {
  const std::size_t end = css_.find("*/", pos_ + 2);
  pos_ = end == std::string_view::npos ? css_.size() : end + 2;
}

void CssTokenizer::skip_whitespace() {
  while (!at_end() && whitespace(peek())) ++pos_;
}

// Called on the character after a backslash: "\68 " -> 'h', "\(" -> '('.
void CssTokenizer::append_escape(std::string& out) {
  if (at_end()) {
    append_utf8(out, 0xFFFD);
    return;
  }
  if (!hex_digit(peek())) {
    out += css_[pos_++];
    return;
  }
  std::uint32_t code_point = 0;
  // At most six digits, so the value stays within 0xFFFFFF and can't overflow; append_utf8 deals
  // with those out of range.
  for (int digits = 0; digits < 6 && hex_digit(peek()); ++digits) {
    const char c = css_[pos_++];
    // Setting bit 0x20 lowers the letter's case. For "\68" the sum is 6 * 16 + 8 = 104, 'h'.
    code_point = code_point * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  // One white space character after the digits belongs to the escape and is dropped, with CR LF
  // counting as one. Without this, "\68 i" would break into two names.
  if (peek() == '\r' && peek(1) == '\n') {
    pos_ += 2;
  } else if (whitespace(peek())) {
    ++pos_;
  }
  append_utf8(out, code_point);
}

std::string CssTokenizer::name() {
  std::string out;
  while (!at_end()) {
    if (name_char(peek())) {
      out += css_[pos_++];
    } else if (valid_escape()) {
      ++pos_;
      append_escape(out);
    } else {
      break;
    }
  }
  return out;
}

// From after the opening quote to the closing one; an unescaped line break or the
// end of the text also ends it.
CssToken CssTokenizer::string_token(char quote) {
  std::string out;
  while (!at_end()) {
    const char c = css_[pos_];
    if (c == quote) {
      ++pos_;
      break;
    }
    // The line break is left in place, so next reports it as white space.
    if (newline(c)) break;
    ++pos_;
    if (c != '\\') {
      out += c;
    } else if (newline(peek())) {
      pos_ += peek() == '\r' && peek(1) == '\n' ? 2 : 1;  // a continued line
    } else if (!at_end()) {
      append_escape(out);
    }
  }
  return {CssToken::Kind::string, std::move(out)};
}

// After "url(" and white space, up to the closing parenthesis. A malformed address
// (a quote, a parenthesis or white space inside) loads nothing in a browser; its
// text so far is still reported, which errs on the safe side.
CssToken CssTokenizer::url_token() {
  std::string out;
  while (!at_end()) {
    const char c = css_[pos_++];
    if (c == ')') break;
    if (c == '\\' && !at_end() && !newline(peek())) {
      append_escape(out);
    } else {
      out += c;
    }
  }
  return {CssToken::Kind::url, std::move(out)};
}

CssToken CssTokenizer::identifier_like() {
  std::string identifier = name();
  // The parenthesis must follow directly; after a space or comment the name is an ordinary one.
  if (peek() != '(') return {CssToken::Kind::other, std::move(identifier)};
  ++pos_;
  // Compares the decoded name in either case, so "u\72l(" is recognised as well as "URL(".
  const bool url = identifier.size() == 3 && (identifier[0] | 0x20) == 'u' && (identifier[1] | 0x20) == 'r' &&
                   (identifier[2] | 0x20) == 'l';
  if (url) {
    skip_whitespace();
    // A quoted address is reported as the function "url", and the next call returns the string
    // itself.
    if (peek() != '"' && peek() != '\'') return url_token();
  }
  return {CssToken::Kind::function, std::move(identifier)};
}

std::optional<CssToken> CssTokenizer::next() {
  while (peek() == '/' && peek(1) == '*') skip_comment();
  if (at_end()) return std::nullopt;
  const char c = peek();
  if (whitespace(c)) {
    skip_whitespace();
    return CssToken{CssToken::Kind::whitespace, " "};
  }
  if (c == '"' || c == '\'') {
    ++pos_;
    return string_token(c);
  }
  if (c == '@') {
    ++pos_;
    // The name is read with its escapes decoded, so "@\69mport" yields "import".
    if (starts_identifier()) return CssToken{CssToken::Kind::at_keyword, name()};
    return CssToken{CssToken::Kind::other, "@"};
  }
  if (starts_identifier()) return identifier_like();
  ++pos_;
  switch (c) {
    case '(': return CssToken{CssToken::Kind::open_paren, "("};
    case ')': return CssToken{CssToken::Kind::close_paren, ")"};
    case '[': return CssToken{CssToken::Kind::open_bracket, "["};
    case ']': return CssToken{CssToken::Kind::close_bracket, "]"};
    case '{': return CssToken{CssToken::Kind::open_brace, "{"};
    case '}': return CssToken{CssToken::Kind::close_brace, "}"};
    // Numbers are not gathered: "12" comes out as two tokens.
    default: return CssToken{CssToken::Kind::other, std::string(1, c)};
  }
}

}  // namespace tintorel::package
