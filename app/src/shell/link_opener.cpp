/*
 * Passes links to the desktop's default handler through GIO and tells by scheme which ones may
 * leave the window. open does not check the scheme itself and does not wait; a failed launch is
 * reported later, when opened logs it.
 */
#include "shell/link_opener.hpp"

#include "log/log.hpp"
#include "logging/log_targets.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <array>

namespace tintorel::app {
namespace {

void opened(GObject*, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
    log::warn(log_targets::program, "open link: {}", error->message);
    g_error_free(error);
  }
}

}  // namespace

void SystemLinkOpener::open(const std::string& uri) {
  g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, opened, nullptr);
}

bool link_may_leave(std::string_view uri) {
  const std::string text(uri);
  const char* scheme = g_uri_peek_scheme(text.c_str());
  if (scheme == nullptr) return false;
  constexpr std::array<std::string_view, 4> allowed{"http", "https", "mailto", "tel"};
  return std::ranges::find(allowed, std::string_view(scheme)) != allowed.end();
}

}  // namespace tintorel::app
