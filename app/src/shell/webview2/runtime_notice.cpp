/*
 * Shows a notice as a modal error box without an owner window, copying both views because
 * MessageBoxW needs null-terminated text.
 */
#include "shell/webview2/runtime_notice.hpp"

#include <windows.h>

#include <string>

namespace tintorel::app {

void MessageBoxNotice::show(std::wstring_view title, std::wstring_view text) {
  ::MessageBoxW(nullptr, std::wstring(text).c_str(), std::wstring(title).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace tintorel::app
