#include "diagnostics/home_shortened.hpp"

#include "text/ascii.hpp"

namespace tintorel::app {
namespace {

// A character that may go on a file name, so that the home folder's name does not
// end there.
bool continues_name(char c) { return text::is_ascii_alphanumeric(c) || c == '.' || c == '_' || c == '-'; }

}  // namespace

std::string home_shortened(std::string_view text, const std::filesystem::path& home) {
  std::string prefix = home.string();
  while (prefix.size() > 1 && (prefix.ends_with('/') || prefix.ends_with('\\'))) prefix.pop_back();
  if (prefix.size() <= 1) return std::string(text);
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(prefix); at != std::string_view::npos; at = text.find(prefix, at + 1)) {
    const std::size_t end = at + prefix.size();
    const bool inside_path = at > 0 && (continues_name(text[at - 1]) || text[at - 1] == '/' || text[at - 1] == '\\');
    if (at < from || inside_path || (end < text.size() && continues_name(text[end]))) continue;
    out.append(text.substr(from, at - from)).append("~");
    from = end;
  }
  return out.append(text.substr(from));
}

}  // namespace tintorel::app
