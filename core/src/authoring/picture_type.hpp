#pragma once

#include <optional>
#include <string_view>

namespace tintorel::authoring {

// The MIME type of a picture told by its first bytes, or nullopt when they are none of
// the four kinds a theme may carry:
//   "\x89PNG\r\n\x1a\n..." -> "image/png"     "\xFF\xD8\xFF..." -> "image/jpeg"
//   "GIF87a..." / "GIF89a..." -> "image/gif"  "RIFF????WEBP..." -> "image/webp"
std::optional<std::string_view> picture_mime_type(std::string_view bytes);

}  // namespace tintorel::authoring
