/*
 * Tells a picture's type in two independent ways, from its leading bytes or from the text of a
 * Content-Type header. The returned views point at string literals, so they outlive the arguments.
 */
#include "image_cache/image_type.hpp"

#include "text/ascii.hpp"

#include <string>

namespace tintorel::app {

std::optional<std::string_view> sniff_image_type(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xD8\xFF")) return "image/jpeg";
  if (bytes.starts_with("\x89PNG\r\n\x1A\n")) return "image/png";
  if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") return "image/webp";
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return "image/gif";
  return std::nullopt;
}

std::optional<std::string_view> image_type_from_header(std::string_view content_type) {
  std::string type = text::to_ascii_lowercase(content_type.substr(0, content_type.find(';')));
  const auto first = type.find_first_not_of(" \t");
  // A header of nothing but blanks ends as the empty string, which matches no type below. For "
  // Image/PNG ; q=1" the cut leaves " image/png ", first is 1 and the last non-blank is 9, so 9
  // characters are taken.
  type = first == std::string::npos ? "" : type.substr(first, type.find_last_not_of(" \t") - first + 1);
  if (type == "image/jpeg" || type == "image/jpg") return "image/jpeg";
  for (std::string_view known : {"image/png", "image/gif", "image/webp"}) {
    if (type == known) return known;
  }
  return std::nullopt;
}

}  // namespace tintorel::app
