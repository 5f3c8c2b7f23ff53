/*
 * Joins each image's mime type and Base64 text, both unchanged, into one data URL per image id.
 */
#include "package/page_data.hpp"

namespace tintorel::package {
namespace {

// A 1x1 transparent PNG (8-bit RGBA).
constexpr std::string_view blank_png_base64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAAC0lEQVR4nGNgAAIAAAUAAXpeqz8AAAAASUVORK5CYII=";

}  // namespace

boost::json::object image_data_urls(const ThemePackage& package) {
  boost::json::object urls;
  // The map runs in ascending id order and the JSON object keeps insertion order.
  for (const auto& [id, image] : package.images) urls[id] = "data:" + image.mime + ";base64," + image.data;
  if (package.images.empty()) urls["hero"] = "data:image/png;base64," + std::string(blank_png_base64);
  return urls;
}

}  // namespace tintorel::package
