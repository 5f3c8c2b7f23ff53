/*
 * Finds a built-in page file by its request path and names a content type by extension. Both
 * compare exactly, upper and lower case included, and return the first match.
 */
#include "shell/page_files.hpp"

#include <algorithm>

namespace tintorel::app {
namespace {

struct MimeType {
  std::string_view extension;
  std::string_view type;
};

// The extensions keep their dot because mime_type_of cuts the path at the dot, not after it.
constexpr MimeType mime_types[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".map", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".webp", "image/webp"},
    {".gif", "image/gif"},
    {".ico", "image/x-icon"},
    {".woff2", "font/woff2"},
    {".woff", "font/woff"},
    {".ttf", "font/ttf"},
    {".txt", "text/plain; charset=utf-8"},
    {".wasm", "application/wasm"},
};

}  // namespace

const PageAsset* find_page_file(PageAssets assets, std::string_view path) {
  // The slash goes first, so that "/" becomes empty and falls under the index.html rule as well.
  if (path.starts_with('/')) path.remove_prefix(1);
  if (path.empty()) path = "index.html";
  const auto found = std::ranges::find(assets, path, &PageAsset::path);
  // Points into the caller's assets, so it is valid only as long as they are.
  return found == assets.end() ? nullptr : &*found;
}

std::string_view mime_type_of(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  // The last dot counts: "app.min.js" gives ".js". A path without a dot gives an empty extension,
  // which no entry has.
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : path.substr(dot);
  for (const MimeType& mime : mime_types) {
    if (mime.extension == extension) return mime.type;
  }
  return "application/octet-stream";
}

}  // namespace tintorel::app
