#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tintorel::package {

// The tokens of a style sheet that matter for finding what it loads, after the rules
// of CSS Syntax: comments dropped, escapes decoded (in names, strings and URLs).
struct CssToken {
  enum class Kind {
    whitespace,
    string,       // value: the decoded text between the quotes
    url,          // url(...) without quotes; value: the decoded address
    function,     // name( ; value: the decoded name
    at_keyword,   // @name ; value: the decoded name
    open_paren,     // (
    close_paren,    // )
    open_bracket,   // [
    close_bracket,  // ]
    open_brace,     // {
    close_brace,    // }
    other,          // any other character
  };
  Kind kind;
  std::string value;
};

class CssTokenizer {
 public:
  explicit CssTokenizer(std::string_view css) : css_(css) {}

  // The next token, or nullopt at the end of the text.
  std::optional<CssToken> next();

 private:
  bool at_end() const { return pos_ >= css_.size(); }
  char peek(std::size_t ahead = 0) const { return pos_ + ahead < css_.size() ? css_[pos_ + ahead] : '\0'; }
  bool valid_escape(std::size_t ahead = 0) const;
  bool starts_identifier() const;
  void skip_comment();
  void skip_whitespace();
  void append_escape(std::string& out);
  std::string name();
  CssToken string_token(char quote);
  CssToken identifier_like();
  CssToken url_token();

  std::string_view css_;
  std::size_t pos_ = 0;
};

}  // namespace tintorel::package
