/*
 * Passes links to the Windows shell and tells by scheme which ones may leave the window. open does
 * not check the scheme itself, and a refused launch is only logged.
 */
#include "shell/link_opener.hpp"

#include "log/log.hpp"
#include "logging/log_targets.hpp"
#include "platform/windows/wide_text.hpp"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace tintorel::app {

// The shell's default handler for the scheme. Called on the window's thread.
void SystemLinkOpener::open(const std::string& uri) {
  const std::wstring wide = platform::windows::widen(uri);
  const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW returns a number in the shape of a handle: above 32 is success, anything else an
  // error code.
  if (result <= 32) log::warn(log_targets::program, "open link: the shell refused {} (error {})", uri, result);
}

bool link_may_leave(std::string_view uri) {
  const std::size_t colon = uri.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme(uri.substr(0, colon));
  // "../page:1" is refused here for its slashes. The character is taken as unsigned because
  // isalnum is undefined for negative values.
  if (!std::ranges::all_of(scheme, [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; })) {
    return false;
  }
  std::ranges::transform(scheme, scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array<std::string_view, 4> allowed{"http", "https", "mailto", "tel"};
  return std::ranges::find(allowed, std::string_view(scheme)) != allowed.end();
}

}  // namespace tintorel::app
