#include "shell/gtk/graphics_hardware.hpp"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace tintorel::app {

bool graphics_hardware_available() {
  const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (software != nullptr && std::string_view(software) != "" && std::string_view(software) != "0") return false;
  std::error_code error;
  for (std::filesystem::directory_iterator node("/dev/dri", error), end; !error && node != end; node.increment(error)) {
    if (node->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace tintorel::app
