/*
 * Offers fixed program names, and turns the sandbox off when the effective user id is 0.
 */
#include "platform/chromium_program.hpp"

#include <unistd.h>

namespace tintorel::platform {

std::span<const std::string_view> chromium_program_names() {
  // Static storage keeps the returned span valid after the call.
  static constexpr std::string_view names[] = {"chromium", "chromium-browser", "google-chrome", "google-chrome-stable"};
  return names;
}

std::vector<std::string_view> chromium_user_arguments() {
  if (::geteuid() == 0) return {"--no-sandbox"};
  return {};
}

}  // namespace tintorel::platform
