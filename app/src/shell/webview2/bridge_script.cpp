/*
 * Supplies the WebView2 transport for the shared bridge script: calls leave through postMessage,
 * and incoming messages are sorted into answers and events.
 */
#include "shell/webview2/bridge_script.hpp"

#include "shell/page_global_script.hpp"
#include "shell/webview2/page_origin.hpp"

#include <fmt/format.h>

namespace tintorel::app {
namespace {

// The web view's own channel: messages posted to the window, and its messages back.
constexpr std::string_view receive =
    "webview.addEventListener('message', (event) => {\n"
    "    const data = event.data;\n"
    "    if (data && data.answer) settle(data.answer);\n"
    "    else if (data && Array.isArray(data.events)) deliver(data.events);\n"
    "  });";

}  // namespace

std::string bridge_script() {
  // Declares `webview` in the scope that the send and receive pieces share, so both depend on it.
  const std::string guard = fmt::format(
      "const webview = window.chrome && window.chrome.webview;\n"
      "  if (window.top !== window || location.origin !== '{}' || !webview) return;",
      page_origin);
  // Parsing the text again posts an object instead of a string. The transport only views `guard`,
  // which lives until the script is formatted.
  return page_global_script({.guard = guard, .send = "webview.postMessage(JSON.parse(text));", .receive = receive});
}

}  // namespace tintorel::app
