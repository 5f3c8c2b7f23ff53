#pragma once

#include "result.hpp"
#include "package/package_file.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tintorel::package {

// An image of a loaded package: its MIME type and its Base64 text (not decoded).
struct PackageImage {
  std::string mime;
  std::string data;

  bool operator==(const PackageImage&) const = default;
};

// The MIME type a file name's extension stands for, ignoring case:
//   "a.JPG" -> "image/jpeg"   "a.webp" -> "image/webp"   "a.gif" -> "image/gif"
//   "a.svg", "a", ".jpg", "" -> "image/png"
std::string mime_from_filename(std::string_view filename);

// `mimeType` when given and non-empty, else the type of `filename`.
std::string image_mime(const ImageAssetIn& image);

// The image as the page receives it, or nullopt when it has no bytes. `base64` may be
// bare or a whole data URL:
//   "  QUJD \n"                          -> data "QUJD"
//   "data:image/gif;base64,R0lG"         -> data "R0lG"
//   "data:image/png;base64,"             -> nullopt
std::optional<PackageImage> normalise_image(const ImageAssetIn& image);

// The Base64 text of the image as it stands in the package (empty when it has no
// bytes), the `data` of normalise_image without a copy.
std::string_view image_base64(const ImageAssetIn& image);

// Whether the page may receive the image: its MIME type must be a type and a subtype of
// token characters, its Base64 text of the Base64 alphabet (with white space between,
// which the page's decoder skips). `field` names the image in the error:
//   "assets.images.hero.mimeType is not a MIME type such as image/png"
//   "assets.art.base64 is not Base64 text (only A-Z, a-z, 0-9, +, / and = may appear)"
Result<void> check_image(std::string_view mime, std::string_view base64, std::string_view field);

}  // namespace tintorel::package
