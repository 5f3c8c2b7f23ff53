#pragma once

#include <chrono>
#include <cstdint>

namespace tintorel::app {

// The theme the window is trying in Codex's pages, if any. Read and changed only under
// the context's theme_change lock.
struct ThemeTrial {
  // How long a try lasts unless it is ended before.
  std::chrono::milliseconds limit{std::chrono::seconds(60)};
  bool running = false;
  // Counts the tries, so that the time-out of one never ends a later one.
  std::uint64_t number = 0;
  // The port the tried theme went in on: it comes out there even if the port changes.
  std::uint16_t port = 0;
};

}  // namespace tintorel::app
