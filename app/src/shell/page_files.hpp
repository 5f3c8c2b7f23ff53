#pragma once

#include "shell/page_assets.hpp"

#include <string_view>

namespace tintorel::app {

// "text/html; charset=utf-8" for "index.html"; application/octet-stream when the
// extension is not one a page uses.
std::string_view mime_type_of(std::string_view path);

// The page's file at `path` ("/assets/app.js"; "/" and "" are index.html), none when the
// page has no such file.
const PageAsset* find_page_file(PageAssets assets, std::string_view path);

}  // namespace tintorel::app
