#pragma once

#include "shell/command_call.hpp"
#include "shell/page_calls.hpp"
#include "shell/page_events.hpp"
#include "shell/page_pictures.hpp"
#include "shell/webview2/com_callback.hpp"
#include "shell/webview2/runtime_notice.hpp"
#include "shell/window_options.hpp"
#include "shell/window_shell.hpp"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

namespace tintorel::app {

// The program's window on Windows: a top-level window with a WebView2 web view of the
// installed runtime showing the page from our origin. Construct and run it on one
// thread, which owns the window; emit and set_background may be called from any thread.
class WebView2Shell final : public WindowShell {
 public:
  // The web view keeps its data in `user_data`; `notice` tells the user when the
  // runtime is missing or does not start.
  WebView2Shell(WindowOptions options, Notice& notice, std::filesystem::path user_data);
  ~WebView2Shell() override;
  WebView2Shell(const WebView2Shell&) = delete;
  WebView2Shell& operator=(const WebView2Shell&) = delete;

  // Opens the window, starts the runtime, calls `setup` (which returns what runs the
  // page's commands) once the web view exists, loads the page and runs the message loop
  // until the window closes. Returns the exit status: 1 when the window cannot open.
  int run(std::function<CommandCall()> setup) override;
  // Serves the pictures of `source` at our origin; called by `setup`.
  void serve_pictures(PictureSource source) override { pictures_ = std::move(source); }

  void emit(std::string_view event, const boost::json::value& payload) override;
  // Sends a log record to the page as the event "log"; from any thread, even under the
  // logger's lock: it neither logs nor waits for the window's thread.
  void forward_log(std::string_view target, std::string_view level, std::string_view line) override;
  bool has_main_window() const override { return window_open_; }
  // Brings the window to the front, from any thread; nothing before it opens.
  void present() override;
  Result<void> set_background(Colour colour) override;

 private:
  int open_and_loop();
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam);
  // Runs `work` on the window's thread, later; nothing once the window is gone.
  void post(std::function<void()> work);
  // The window cannot show the page: the user is told why, and the program ends with 1.
  void give_up(const std::string& why);
  void on_environment(HRESULT result, webview2::ICoreWebView2Environment* environment);
  void on_controller(HRESULT result, webview2::ICoreWebView2Controller* controller);
  void watch_page();
  void fit_view();
  void paint(Colour colour);

  HRESULT on_navigation(webview2::ICoreWebView2NavigationStartingEventArgs* args);
  HRESULT on_new_window(webview2::ICoreWebView2NewWindowRequestedEventArgs* args);
  HRESULT on_resource(webview2::ICoreWebView2WebResourceRequestedEventArgs* args);
  HRESULT on_page_message(webview2::ICoreWebView2WebMessageReceivedEventArgs* args);
  void answer(const boost::json::value& id, const CallOutcome& outcome);

  // On the window's thread, once woken: posts the waiting events to the page.
  void post_events();
  void start_dragging();
  void toggle_maximize();

  WindowOptions options_;
  Notice& notice_;
  std::filesystem::path user_data_;
  PictureSource pictures_;
  std::function<CommandCall()> setup_;
  CommandCall commands_;
  HWND window_ = nullptr;
  // The window while work may be posted to it, for the other threads.
  std::atomic<HWND> posted_to_ = nullptr;
  WindowOperations window_operations_;
  PageEvents events_;
  int status_ = 0;
  std::atomic<bool> window_open_ = false;
  std::mutex colour_mutex_;
  Colour colour_ = light_background;
  webview2::Held<webview2::ICoreWebView2Environment> environment_;
  webview2::Held<webview2::ICoreWebView2Controller> controller_;
  webview2::Held<webview2::ICoreWebView2> view_;
};

}  // namespace tintorel::app
