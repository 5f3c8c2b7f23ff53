#include "shell/gtk/graphics_hardware.hpp"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace tintorel::app {
namespace {

// Mesa reaches a graphics card through a render node, and LIBGL_ALWAYS_SOFTWARE asks
// it not to.
bool graphics_hardware_available() {
  const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (software != nullptr && std::string_view(software) != "" && std::string_view(software) != "0") return false;
  std::error_code error;
  for (std::filesystem::directory_iterator node("/dev/dri", error), end; !error && node != end; node.increment(error)) {
    if (node->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

void draw_pages_on_cpu_without_graphics_hardware() {
  if (!graphics_hardware_available()) ::setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", 0);
}

}  // namespace tintorel::app
