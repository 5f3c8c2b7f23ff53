#pragma once

#include "shell/link_opener.hpp"
#include "shell/page_assets.hpp"

#include <filesystem>

namespace tintorel::app {

// What the window is started with.
struct WindowOptions {
  PageAssets page;
  LinkOpener& links;
  // Lets WebKitWebDriver drive the window and opens the web inspector. Only the tests'
  // own build of the window sets it; the product has no way to.
  bool automation = false;
  // The program that runs `PROGRAM agent`, started when the window opens while the
  // settings keep Codex themed after it closes and no agent runs. Empty: none is started
  // (the tests' build of the window is not that program).
  std::filesystem::path agent_program;
};

}  // namespace tintorel::app
