#include "package/package_image.hpp"

#include "text/ascii.hpp"
#include "text/trim.hpp"

#include <filesystem>

namespace tintorel::package {

std::string mime_from_filename(std::string_view filename) {
  // The file system's reading of a name: ".jpg" alone is a hidden file without extension.
  const std::string extension = text::to_ascii_lowercase(std::filesystem::path(filename).extension().string());
  if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
  if (extension == ".webp") return "image/webp";
  if (extension == ".gif") return "image/gif";
  return "image/png";
}

std::string image_mime(const ImageAssetIn& image) {
  if (image.mime_type && !image.mime_type->empty()) return *image.mime_type;
  return mime_from_filename(image.filename);
}

std::optional<PackageImage> normalise_image(const ImageAssetIn& image) {
  std::string_view data = text::trim_whitespace(image.base64);
  if (data.empty()) return std::nullopt;
  if (data.size() > 4 && data.starts_with("data:")) {
    constexpr std::string_view marker = "base64,";
    if (const std::size_t found = data.find(marker, 5); found != std::string_view::npos) {
      data.remove_prefix(found + marker.size());
      if (data.empty()) return std::nullopt;
    }
  }
  return PackageImage{image_mime(image), std::string(data)};
}

}  // namespace tintorel::package
