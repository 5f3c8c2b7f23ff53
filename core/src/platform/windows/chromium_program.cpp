/*
 * Supplies the Windows values: two program names and no arguments.
 */
#include "platform/chromium_program.hpp"

namespace tintorel::platform {

std::span<const std::string_view> chromium_program_names() {
  // Static, so that the returned span outlives the call.
  static constexpr std::string_view names[] = {"chromium.exe", "chrome.exe"};
  return names;
}

std::vector<std::string_view> chromium_user_arguments() { return {}; }

}  // namespace tintorel::platform
