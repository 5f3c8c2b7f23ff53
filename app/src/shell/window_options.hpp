#pragma once

#include "shell/link_opener.hpp"
#include "shell/page_assets.hpp"

namespace tintorel::app {

// What the window is started with.
struct WindowOptions {
  PageAssets page;
  LinkOpener& links;
  // Lets WebKitWebDriver drive the window and opens the web inspector. Only the tests'
  // own build of the window sets it; the product has no way to.
  bool automation = false;
};

}  // namespace tintorel::app
