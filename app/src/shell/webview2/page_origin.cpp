/*
 * Takes the path out of an address on the page's origin and gives nothing for other addresses.
 */
#include "shell/webview2/page_origin.hpp"

namespace tintorel::app {

std::optional<std::string> page_path_of(std::string_view uri) {
  if (!uri.starts_with(page_origin)) return std::nullopt;
  std::string_view rest = uri.substr(page_origin.size());
  if (rest.empty()) return "/";
  if (rest.front() != '/') return std::nullopt;  // "https://tintorel.invalid.example.com/"
  // "/app.js?v=2" becomes "/app.js"; with neither mark the whole rest is kept.
  rest = rest.substr(0, rest.find_first_of("?#"));
  return std::string(rest);
}

}  // namespace tintorel::app
