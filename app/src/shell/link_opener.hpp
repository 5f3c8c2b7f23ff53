#pragma once

#include <string>
#include <string_view>

namespace tintorel::app {

// Opens a link of the page outside the window, in the system's default handler for
// its scheme. The window hands it only the links it lets out (see link_may_leave).
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  virtual void open(const std::string& uri) = 0;
};

// The system's default handler for the scheme: on Linux through GIO (GTK 4.8 has no
// GtkUriLauncher yet; GIO is what it uses outside a sandbox), on Windows through
// ShellExecuteW. Called on the window's thread.
class SystemLinkOpener final : public LinkOpener {
 public:
  void open(const std::string& uri) override;
};

// True for the schemes a link may open outside the window: http, https, mailto, tel.
bool link_may_leave(std::string_view uri);

}  // namespace tintorel::app
