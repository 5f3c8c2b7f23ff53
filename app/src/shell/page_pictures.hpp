#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tintorel::app {

// A picture the window loads from an address of our scheme that is not a file of the
// page, so that commands can answer with a short address instead of the picture.
struct PagePicture {
  std::string bytes;
  std::string mime;  // "image/png"
};

// The picture for the path of such an address ("pictures/cache/..."), none when there
// is none. Runs on the window's thread.
using PictureSource = std::function<std::optional<PagePicture>(std::string_view path)>;

}  // namespace tintorel::app
