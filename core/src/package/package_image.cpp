#include "package/package_image.hpp"

#include "result.hpp"
#include "text/ascii.hpp"
#include "text/trim.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <filesystem>

namespace tintorel::package {
namespace {

bool token_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_token(std::string_view text) { return !text.empty() && std::ranges::all_of(text, token_char); }

// type "/" subtype, as in image/png or image/svg+xml.
bool is_mime_type(std::string_view mime) {
  const std::size_t slash = mime.find('/');
  return slash != std::string_view::npos && is_token(mime.substr(0, slash)) && is_token(mime.substr(slash + 1));
}

constexpr std::array<bool, 256> base64_text_chars = [] {
  std::array<bool, 256> chars{};
  for (unsigned char c : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= \t\n\f\r")) {
    chars[c] = true;
  }
  return chars;
}();

bool is_base64_text(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return base64_text_chars[static_cast<unsigned char>(c)]; });
}

}  // namespace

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

std::string_view image_base64(const ImageAssetIn& image) {
  std::string_view data = text::trim_whitespace(image.base64);
  if (data.size() > 4 && data.starts_with("data:")) {
    constexpr std::string_view marker = "base64,";
    if (const std::size_t found = data.find(marker, 5); found != std::string_view::npos) data.remove_prefix(found + marker.size());
  }
  return data;
}

std::optional<PackageImage> normalise_image(const ImageAssetIn& image) {
  const std::string_view data = image_base64(image);
  if (data.empty()) return std::nullopt;
  return PackageImage{image_mime(image), std::string(data)};
}

Result<void> check_image(std::string_view mime, std::string_view base64, std::string_view field) {
  if (!is_mime_type(mime)) return std::unexpected(fmt::format("{}.mimeType is not a MIME type such as image/png", field));
  if (!is_base64_text(base64)) {
    return std::unexpected(fmt::format("{}.base64 is not Base64 text (only A-Z, a-z, 0-9, +, / and = may appear)", field));
  }
  return {};
}

}  // namespace tintorel::package
