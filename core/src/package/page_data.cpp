#include "package/page_data.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

namespace tintorel::package {
namespace {

// A 1x1 transparent PNG (8-bit RGBA).
constexpr std::string_view blank_png_base64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAAC0lEQVR4nGNgAAIAAAUAAXpeqz8AAAAASUVORK5CYII=";

}  // namespace

std::string theme_json(const ThemePackage& package) {
  const BrandCopy& copy = package.copy;
  const boost::json::object theme = {
      {"id", package.id},
      {"displayName", package.display_name},
      {"version", package.version},
      {"copy",
       {
           {"brandTitle", copy.brand_title},
           {"brandSubtitle", copy.brand_subtitle},
           {"signature", copy.signature},
           {"tagline", copy.tagline},
           {"projectPrefix", copy.project_prefix},
           {"projectLabel", copy.project_label},
           {"ribbon", copy.ribbon},
       }},
  };
  return boost::json::serialize(theme);
}

std::string image_data_urls(const ThemePackage& package) {
  boost::json::object urls;
  for (const auto& [id, image] : package.images) urls[id] = "data:" + image.mime + ";base64," + image.data;
  if (package.images.empty()) urls["hero"] = "data:image/png;base64," + std::string(blank_png_base64);
  return boost::json::serialize(urls);
}

}  // namespace tintorel::package
