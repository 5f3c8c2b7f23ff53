#pragma once

#include <string>
#include <string_view>

namespace tintorel::app {

// The window loads pictures from addresses of its own scheme, so that commands answer
// with an address instead of megabytes of Base64 text:
//   tintorel://app/pictures/cache/<SHA-256 of the URL>   a picture of the preview cache
//   tintorel://app/pictures/theme/<theme id>             a library theme's preview picture
// These are the addresses' paths on the scheme, before the digest or the id.
inline constexpr std::string_view cached_picture_path = "pictures/cache/";
inline constexpr std::string_view theme_picture_path = "pictures/theme/";

std::string cached_picture_address(std::string_view digest);
std::string theme_picture_address(std::string_view theme_id);

}  // namespace tintorel::app
