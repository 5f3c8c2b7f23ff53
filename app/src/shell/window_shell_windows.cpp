#include "shell/window_shell.hpp"

#include "shell/webview2/runtime_notice.hpp"
#include "shell/webview2/webview2_shell.hpp"

namespace tintorel::app {

Result<std::unique_ptr<WindowShell>> make_window_shell(WindowOptions options, const AppPaths& paths) {
  if (!paths.local_data) {
    return std::unexpected("the window keeps its web view's data in the local application data folder: " +
                           paths.local_data.error());
  }
  // A message box holds nothing: one serves every window of the process.
  static MessageBoxNotice notice;
  return std::make_unique<WebView2Shell>(options, notice, *paths.local_data / "WebView2");
}

}  // namespace tintorel::app
