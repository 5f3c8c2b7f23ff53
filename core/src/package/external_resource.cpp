#include "package/external_resource.hpp"

#include "package/css_tokens.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace tintorel::package {
namespace {

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; });
  return lower;
}

bool contains_listed_text(std::string_view css) {
  static constexpr std::array<std::string_view, 10> listed = {
      "@import",        "url(http://",     "url(https://",     "url(//",            "url('http://",
      "url('https://", "url('//",         "url(\"http://",    "url(\"https://",    "url(\"//",
  };
  const std::string lower = ascii_lower(css);
  return std::ranges::any_of(listed, [&](std::string_view text) { return lower.find(text) != std::string::npos; });
}

std::string without_comments(std::string_view text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    if (text.compare(pos, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", pos + 2);
      pos = end == std::string_view::npos ? text.size() : end + 2;
    } else {
      out += text[pos++];
    }
  }
  return out;
}

// Calls `take` with each character a browser's URL reader decides by, until it returns
// false. The reader ignores leading spaces and control characters and removes tabs and
// line breaks anywhere, so "\t h\ntt ps:" is not what decides; the significant
// characters are, ASCII letters lower-cased. A leading quote left in an unquoted
// url(...) is skipped too (such a url loads nothing, but refusing it costs nothing).
template <class Take>
void for_each_significant(std::string_view text, Take take) {
  bool leading = true;
  for (char c : text) {
    if (leading && (static_cast<unsigned char>(c) <= 0x20 || c == '"' || c == '\'')) continue;
    leading = false;
    if (c == '\t' || c == '\n' || c == '\r') continue;
    if (!take(c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c)) return;
  }
}

std::string significant_start(std::string_view text) {
  std::string start;
  for_each_significant(text, [&](char c) {
    start += c;
    return start.size() < 6;
  });
  return start;
}

bool slash(char c) { return c == '/' || c == '\\'; }

bool network_scheme(std::string_view start) {
  return start.starts_with("http:") || start.starts_with("https:") || start.starts_with("file:");
}

bool two_slashes(std::string_view start) { return start.size() >= 2 && slash(start[0]) && slash(start[1]); }

// An address where a URL is expected: a network scheme, or two slashes (a host follows,
// or nothing loads).
bool network_target(std::string_view target) {
  const std::string start = significant_start(target);
  return network_scheme(start) || two_slashes(start);
}

// Any other quoted text, which a custom property can carry into a URL place: a network
// scheme, or two or more slashes directly followed by a host, which is anything but
// white space or the end. The URL reader skips every further slash, so "///x" and
// "//@x" reach a host, while "//", "// TODO" and "/// " stay text.
bool network_text(std::string_view text) {
  const std::string start = significant_start(text);
  if (network_scheme(start)) return true;
  if (!two_slashes(start)) return false;
  bool host = false;
  for_each_significant(text, [&](char c) {
    host = static_cast<unsigned char>(c) > 0x20 && !slash(c);
    return slash(c);
  });
  return host;
}

bool names_url_function(std::string_view name) {
  const std::string lower = ascii_lower(name);
  return lower == "url" || lower == "src";
}

bool names_image_set(std::string_view name) { return ascii_lower(name).ends_with("image-set"); }

// The blocks open at a point of a style sheet, as CSS nests them: a closing character
// ends the innermost block only when it is that block's own, so in "image-set({)} ...)"
// the ")" inside the braces leaves the image-set open.
class OpenBlocks {
 public:
  void open(char closer, bool image_set) {
    blocks_.push_back({closer, image_set});
    image_sets_ += image_set ? 1 : 0;
  }
  void close(char closer) {
    if (blocks_.empty() || blocks_.back().closer != closer) return;
    image_sets_ -= blocks_.back().image_set ? 1 : 0;
    blocks_.pop_back();
  }
  bool inside_image_set() const { return image_sets_ > 0; }

 private:
  struct Block {
    char closer;
    bool image_set;
  };
  std::vector<Block> blocks_;
  std::size_t image_sets_ = 0;  // counted to keep each step constant
};

bool loads_from_network(std::string_view css) {
  CssTokenizer tokens(css);
  OpenBlocks blocks;
  bool target_next = false;  // after url( or src(
  while (auto token = tokens.next()) {
    using Kind = CssToken::Kind;
    if (token->kind == Kind::whitespace) continue;
    const bool is_target = std::exchange(target_next, false);
    switch (token->kind) {
      case Kind::string:
        if (is_target || blocks.inside_image_set() ? network_target(token->value) : network_text(token->value)) {
          return true;
        }
        break;
      case Kind::url:
        if (network_target(token->value) || network_target(without_comments(token->value))) return true;
        break;
      case Kind::function:
        blocks.open(')', names_image_set(token->value));
        target_next = names_url_function(token->value);
        break;
      case Kind::at_keyword:
        if (ascii_lower(token->value) == "import") return true;
        break;
      case Kind::open_paren: blocks.open(')', false); break;
      case Kind::open_bracket: blocks.open(']', false); break;
      case Kind::open_brace: blocks.open('}', false); break;
      case Kind::close_paren: blocks.close(')'); break;
      case Kind::close_bracket: blocks.close(']'); break;
      case Kind::close_brace: blocks.close('}'); break;
      default: break;
    }
  }
  return false;
}

}  // namespace

bool references_external_resource(std::string_view css) { return contains_listed_text(css) || loads_from_network(css); }

}  // namespace tintorel::package
