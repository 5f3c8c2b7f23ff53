#pragma once

#include "shell/command_call.hpp"
#include "shell/gtk/page_events.hpp"

#include <boost/json/value.hpp>
#include <webkit/webkit.h>

#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace tintorel::app {

// What the page may do to its window.
struct WindowOperations {
  std::function<void()> start_dragging;
  std::function<void()> toggle_maximize;
};

// The window's side of the page's bridge global: it takes the calls of the main frame
// of our own page (nothing else reaches it) and answers each one on the GTK thread.
class PageBridge {
 public:
  // Installs the bridge's scripts and message handler in the view's content manager.
  PageBridge(WebKitWebView* view, PageEvents& events, WindowOperations window);
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  // From now on `invoke` runs commands; before, it fails saying the program is starting.
  void connect(CommandCall commands);

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                             gpointer self);
  // The answer to the call `text`, or nothing when a command answers it later.
  std::optional<CallOutcome> answer(const std::string& text, JSCValue* message, WebKitScriptMessageReply* reply);

  WebKitWebView* view_;
  PageEvents& events_;
  WindowOperations window_;
  CommandCall commands_;
};

}  // namespace tintorel::app
