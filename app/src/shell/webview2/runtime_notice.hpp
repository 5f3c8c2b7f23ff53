#pragma once

#include <string_view>

namespace tintorel::app {

// What the user is told when the window cannot open for want of a working WebView2
// Runtime.
inline constexpr std::wstring_view runtime_needed_title = L"Tintorel";
inline constexpr std::wstring_view runtime_needed_text =
    L"Tintorel needs the Microsoft Edge WebView2 Runtime to show its window, and it could not be started.\n\n"
    L"Windows 11 comes with it, and Windows Update installs it on Windows 10. It can also be installed from "
    L"Microsoft: https://developer.microsoft.com/microsoft-edge/webview2/\n\n"
    L"The command line works without it (see 'tintorel --help').";

// Tells the user something before the program ends: a message box in the program.
class Notice {
 public:
  virtual ~Notice() = default;
  virtual void show(std::wstring_view title, std::wstring_view text) = 0;
};

class MessageBoxNotice final : public Notice {
 public:
  void show(std::wstring_view title, std::wstring_view text) override;
};

}  // namespace tintorel::app
