#pragma once

#include <string>
#include <string_view>

namespace tintorel::app {

// How one window's page reaches it, as script text for the bridge global below.
struct PageTransport {
  // Runs first; returns early outside the top frame of our page.
  std::string_view guard;
  // Sends the call whose JSON text is in `text`.
  std::string_view send;
  // Hands each answer ({id, ok, value | error}) to `settle` and each batch of events
  // ([[name, payload], ...]) to `deliver`.
  std::string_view receive;
};

// The script that defines the bridge global in the page, the same in every window:
// promise-based invoke, listen and the window chrome commands over `transport`.
std::string page_global_script(const PageTransport& transport);

}  // namespace tintorel::app
