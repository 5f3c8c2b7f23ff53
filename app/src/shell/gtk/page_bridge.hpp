#pragma once

#include "shell/command_call.hpp"
#include "shell/page_calls.hpp"
#include "shell/page_events.hpp"

#include <boost/json/value.hpp>
#include <webkit/webkit.h>

#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace tintorel::app {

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
  WebKitWebView* view_;
  PageEvents& events_;
  WindowOperations window_;
  CommandCall commands_;
};

}  // namespace tintorel::app
