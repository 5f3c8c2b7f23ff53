/*
 * Turns a window path into picture bytes by its prefix: the rest of the path is either a name in
 * the preview cache or a theme id. A theme's picture comes from its package's data address,
 * decoded here; each failed step yields no picture rather than an error.
 */
#include "theme_catalog/window_pictures.hpp"

#include "crypto/base64.hpp"
#include "image_cache/picture_address.hpp"
#include "image_cache/preview_image_cache.hpp"
#include "package/package_summary.hpp"
#include "package/theme_id.hpp"
#include "library/local_themes.hpp"

namespace tintorel::app {
namespace {

// The pictures served: the types the window shows without running anything in them.
bool is_served_type(std::string_view mime) {
  return mime == "image/png" || mime == "image/jpeg" || mime == "image/webp" || mime == "image/gif";
}

// The bytes and type of a "data:{type};base64,{text}" address.
std::optional<PagePicture> decoded(const package::PreviewImage& preview) {
  const std::string address = preview.str();
  constexpr std::string_view marker = ";base64,";
  const std::size_t at = address.find(marker);
  // The prefix is tested first, so the marker lies at 5 or later and the length cannot wrap. In
  // "data:image/png;base64,AAAA" it is at 14, the type is the 9 characters from 5, and the text
  // starts at 22.
  if (!address.starts_with("data:") || at == std::string::npos || !is_served_type(address.substr(5, at - 5))) {
    return std::nullopt;
  }
  auto bytes = crypto::base64_decode(std::string_view(address).substr(at + marker.size()));
  if (!bytes) return std::nullopt;
  return PagePicture{.bytes = std::move(*bytes), .mime = address.substr(5, at - 5)};
}

std::optional<PagePicture> theme_picture(const CatalogLibrary& library, std::string_view theme_id) {
  // Text that is not a valid id is turned away before the library is searched.
  if (!package::is_valid_id(theme_id)) return std::nullopt;
  const auto row = find_local_theme(library.paths, library.builtin_dir, theme_id, library.summaries);
  if (!row) return std::nullopt;
  const auto preview = package::package_preview_file(row->location);
  return preview ? decoded(*preview) : std::nullopt;
}

}  // namespace

std::optional<PagePicture> window_picture(const CatalogLibrary& library, std::string_view path) {
  if (path.starts_with(cached_picture_path)) return cached_picture(library.paths, path.substr(cached_picture_path.size()));
  if (path.starts_with(theme_picture_path)) return theme_picture(library, path.substr(theme_picture_path.size()));
  return std::nullopt;
}

}  // namespace tintorel::app
