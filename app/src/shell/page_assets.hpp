#pragma once

#include <span>
#include <string_view>

namespace tintorel::app {

// One file of the page, built into the program.
struct PageAsset {
  std::string_view path;  // relative to the page's folder: "index.html", "assets/app.js"
  std::string_view bytes;
};

using PageAssets = std::span<const PageAsset>;

// The page the product's window shows: the interface's built files, or a placeholder
// page when the program was built without them.
PageAssets product_page_assets();

// A page shaped like Codex's window (a home view and a thread view), for checking
// themes in without Codex.
PageAssets codex_page_assets();

}  // namespace tintorel::app
