#pragma once

#include "package/theme_package.hpp"

#include <string>

namespace tintorel::package {

// What the apply step hands to the page script besides the style sheet.

// The theme object, compact, keys in a fixed order:
//   {"id":"ocean","displayName":"Ocean","version":3,"copy":{"brandTitle":...,"ribbon":...}}
std::string theme_json(const ThemePackage& package);

// Image id -> data URL, ids ascending:
//   {"hero":"data:image/png;base64,iVBOR...","logo":"data:image/webp;base64,UklG..."}
// A package without images gets a one-pixel transparent PNG as "hero", so the page
// always has a hero picture.
std::string image_data_urls(const ThemePackage& package);

}  // namespace tintorel::package
