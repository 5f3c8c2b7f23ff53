#pragma once

#include <optional>
#include <string_view>

namespace tintorel::app {

// The MIME type of a picture recognised by its first bytes: JPEG (FF D8 FF), PNG,
// WebP ("RIFF" then "WEBP" at 8) or GIF ("GIF87a", "GIF89a"); nullopt for anything else.
std::optional<std::string_view> sniff_image_type(std::string_view bytes);

// The picture type a Content-Type header names, lower-cased and without parameters:
//   "Image/PNG; charset=x" -> "image/png"     "image/jpg" -> "image/jpeg"
//   "text/html", "image/svg+xml", "" -> nullopt
std::optional<std::string_view> image_type_from_header(std::string_view content_type);

}  // namespace tintorel::app
