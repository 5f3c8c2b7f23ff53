#pragma once

#include "shell/gtk/page_bridge.hpp"
#include "shell/page_events.hpp"
#include "shell/page_pictures.hpp"
#include "shell/window_options.hpp"
#include "shell/window_shell.hpp"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>
#include <optional>

namespace tintorel::app {

// The program's window on Linux: GTK 4 with a WebKitGTK 6.0 web view showing the page
// from our scheme, its bridge, its events and log records. Construct and run it on the
// thread that owns GTK; emit and set_background may be called from any thread.
class GtkShell final : public WindowShell {
 public:
  explicit GtkShell(WindowOptions options);
  ~GtkShell() override;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  // False when no display can be opened.
  static bool display_available();

  // Opens the window, calls `setup` (which returns what runs the page's commands),
  // loads the page and runs the event loop until the window closes or the process is
  // asked to end. Returns the exit status.
  int run(std::function<CommandCall()> setup) override;
  // Serves the pictures of `source` under our scheme; called by `setup`.
  void serve_pictures(PictureSource source) override { pictures_ = std::move(source); }

  void emit(std::string_view event, const boost::json::value& payload) override;
  // Sends a log record to the page as the event "log"; from any thread, even under the
  // logger's lock: it neither logs nor waits for the GTK thread.
  void forward_log(std::string_view target, std::string_view level, std::string_view line) override;
  bool has_main_window() const override { return window_open_; }
  // Brings the window to the front, from any thread; nothing before it opens.
  void present() override;
  Result<void> set_background(Colour colour) override;

 private:
  struct Press {
    GdkDevice* device;
    guint button;
    double x, y;
    guint32 time;
  };

  static void on_activate(GtkApplication* application, gpointer self);
  void open_window();
  WebKitWebView* create_view();
  void paint(Colour colour);
  void start_dragging();
  void toggle_maximize();
  // On the GTK thread, once woken: hands the waiting events to the page.
  static gboolean deliver_events(gpointer self);

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_page_process_ended(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer self);
  static gboolean on_window_event(GtkEventControllerLegacy*, GdkEvent* event, gpointer self);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);

  WindowOptions options_;
  PictureSource pictures_;
  std::function<CommandCall()> setup_;
  GtkApplication* application_ = nullptr;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkCssProvider* window_style_ = nullptr;
  std::atomic<bool> window_open_ = false;
  std::optional<Press> press_;
  bool page_loaded_ = false;
  PageEvents events_;
  std::unique_ptr<PageBridge> bridge_;
};

}  // namespace tintorel::app
