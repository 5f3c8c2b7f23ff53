#pragma once

namespace tintorel::app {

// Whether the system draws with a graphics card: Mesa reaches one through a render
// node (/dev/dri/renderD*), and LIBGL_ALWAYS_SOFTWARE asks it not to. Without one,
// OpenGL is Mesa's software rasteriser, which compiles each new shader with LLVM on
// the page's first paint of its kind: the window then draws faster on the CPU.
bool graphics_hardware_available();

}  // namespace tintorel::app
