/*
 * Tells a picture's type by comparing its leading bytes with known signatures, never by file name.
 */
#include "authoring/picture_type.hpp"

namespace tintorel::authoring {

std::optional<std::string_view> picture_mime_type(std::string_view bytes) {
  using namespace std::string_view_literals;
  if (bytes.starts_with("\x89PNG\r\n\x1a\n"sv)) return "image/png";
  if (bytes.starts_with("\xFF\xD8\xFF"sv)) return "image/jpeg";
  if (bytes.starts_with("GIF87a"sv) || bytes.starts_with("GIF89a"sv)) return "image/gif";
  // Bytes 4 to 7 vary from file to file, so they are skipped; the size check keeps substr in
  // range.
  if (bytes.size() >= 12 && bytes.starts_with("RIFF"sv) && bytes.substr(8, 4) == "WEBP"sv) return "image/webp";
  return std::nullopt;
}

}  // namespace tintorel::authoring
