// The style sheet check as it was before it refused every @import, file: addresses and
// addresses in any string, and nested blocks as CSS does: the baseline of the package
// checks' cost in library_listing. Its tokens are today's, whose new bracket kinds it
// passes over as it passed over them as "other" characters.
#include "baseline/external_resource_before.hpp"

#include "package/css_tokens.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace tintorel::bench_baseline {
namespace {

using package::CssToken;
using package::CssTokenizer;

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

// A browser's URL reader ignores leading spaces and control characters and removes
// tabs and line breaks anywhere, so "\t h\ntt ps:" is not what decides; the first
// significant characters are. A leading quote left in an unquoted url(...) is skipped
// too (such a url loads nothing, but refusing it costs nothing).
bool network_address(std::string_view target) {
  std::string significant;
  bool leading = true;
  for (char c : target) {
    if (leading && (static_cast<unsigned char>(c) <= 0x20 || c == '"' || c == '\'')) continue;
    leading = false;
    if (c == '\t' || c == '\n' || c == '\r') continue;
    significant += c;
    if (significant.size() == 6) break;
  }
  significant = ascii_lower(significant);
  const auto slash = [](char c) { return c == '/' || c == '\\'; };
  return significant.starts_with("http:") || significant.starts_with("https:") ||
         (significant.size() >= 2 && slash(significant[0]) && slash(significant[1]));
}

bool names_url_function(std::string_view name) {
  const std::string lower = ascii_lower(name);
  return lower == "url" || lower == "src";
}

bool names_image_set(std::string_view name) { return ascii_lower(name).ends_with("image-set"); }

bool loads_from_network(std::string_view css) {
  CssTokenizer tokens(css);
  std::vector<bool> inside_image_set;  // one entry per open parenthesis
  std::size_t open_image_sets = 0;     // the true entries, counted to keep each step constant
  bool target_next = false;            // after url( src( or @import
  while (auto token = tokens.next()) {
    using Kind = CssToken::Kind;
    if (token->kind == Kind::whitespace) continue;
    const bool is_target = std::exchange(target_next, false);
    switch (token->kind) {
      case Kind::string:
        if ((is_target || open_image_sets > 0) && network_address(token->value)) {
          return true;
        }
        break;
      case Kind::url:
        if (network_address(token->value) || network_address(without_comments(token->value))) return true;
        break;
      case Kind::function:
        inside_image_set.push_back(names_image_set(token->value));
        open_image_sets += inside_image_set.back() ? 1 : 0;
        target_next = names_url_function(token->value);
        break;
      case Kind::at_keyword:
        target_next = ascii_lower(token->value) == "import";
        break;
      case Kind::open_paren:
        inside_image_set.push_back(false);
        break;
      case Kind::close_paren:
        if (inside_image_set.empty()) break;
        open_image_sets -= inside_image_set.back() ? 1 : 0;
        inside_image_set.pop_back();
        break;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

bool references_external_resource_before(std::string_view css) {
  return contains_listed_text(css) || loads_from_network(css);
}

}  // namespace tintorel::bench_baseline
