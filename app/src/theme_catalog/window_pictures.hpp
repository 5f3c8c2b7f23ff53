#pragma once

#include "shell/page_pictures.hpp"
#include "theme_catalog/remote_catalog.hpp"

#include <optional>
#include <string_view>

namespace tintorel::app {

// The picture for a path of the window's scheme (see image_cache/picture_address.hpp):
// a picture of the preview cache by its digest, or the preview picture of the library
// theme with that id, the one the listing shows. Names are looked up, never taken for
// paths; none for anything else.
std::optional<PagePicture> window_picture(const CatalogLibrary& library, std::string_view path);

}  // namespace tintorel::app
