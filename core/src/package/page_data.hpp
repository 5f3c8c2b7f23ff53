#pragma once

#include "package/theme_package.hpp"

#include <boost/json/object.hpp>

namespace tintorel::package {

// The pictures the page script receives: image id -> data URL, ids ascending:
//   {"hero":"data:image/png;base64,iVBOR...","logo":"data:image/webp;base64,UklG..."}
// A package without images gets a one-pixel transparent PNG as "hero", so the page
// always has a hero picture.
boost::json::object image_data_urls(const ThemePackage& package);

}  // namespace tintorel::package
