#pragma once

#include "eventually.hpp"
#include "log_capture.hpp"
#include "registered_runtime.hpp"
#include "shell/link_opener.hpp"
#include "shell/webview2/runtime_loader.hpp"
#include "shell/webview2/webview2_shell.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tintorel::testing {

inline constexpr std::string_view test_page_index = "<!doctype html><title>Tintorel</title><script src=assets/app.js></script>";
inline constexpr std::string_view test_page_script = "document.title = 'ready';";
inline constexpr app::PageAsset test_page[] = {{"index.html", test_page_index}, {"assets/app.js", test_page_script}};

class RecordingNotice final : public app::Notice {
 public:
  void show(std::wstring_view, std::wstring_view text) override { shown.emplace_back(text); }
  std::vector<std::wstring> shown;
};

class RecordingLinks final : public app::LinkOpener {
 public:
  void open(const std::string& uri) override {
    std::lock_guard lock(mutex_);
    opened_.push_back(uri);
  }
  std::vector<std::string> opened() {
    std::lock_guard lock(mutex_);
    return opened_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> opened_;
};

// The window on a thread of its own with the tests' runtime, as the program opens it.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (webview2::installed_runtime()) GTEST_SKIP() << "a WebView2 Runtime is installed here: the tests need none";
    fake().reset();
  }
  void TearDown() override {
    if (thread_.joinable()) close();
  }

  static FakeRuntime& fake() { return fake_runtime_of_tests(); }

  // Registers the tests' runtime in HKCU, opens the window and waits for its web view.
  void open(app::CommandCall commands = {}) {
    registered_.emplace(HKEY_CURRENT_USER);
    thread_ = std::thread([this, commands] { status_ = shell_.run([commands] { return commands; }); });
    ASSERT_TRUE(eventually([] { return fake().has_view(); })) << "the window created no web view";
  }
  // Closes the window as its user does and waits for its loop to end.
  int close() {
    ::PostMessageW(fake().view().parent, WM_CLOSE, 0, 0);
    thread_.join();
    return status_;
  }

  LogCapture log_;
  TempDir data_;
  RecordingNotice notice_;
  RecordingLinks links_;
  app::WebView2Shell shell_{app::WindowOptions{.page = test_page, .links = links_, .automation = false, .agent_program = {}}, notice_, data_ / "WebView2"};
  std::optional<RegisteredRuntime> registered_;
  std::thread thread_;
  int status_ = -1;
};

}  // namespace tintorel::testing
