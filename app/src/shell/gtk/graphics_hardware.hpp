#pragma once

namespace tintorel::app {

// Without a graphics card, OpenGL is Mesa's software rasteriser, which compiles each
// new shader with LLVM when a page first paints something of its kind: the first visit
// of a Library page of large pictures took 2-3 s, and 0.6 s with the page's layers
// drawn on the CPU. This asks WebKit for that, unless the user chose otherwise. Call it
// before the window starts and before any other thread does, as it sets the
// environment its page processes inherit.
void draw_pages_on_cpu_without_graphics_hardware();

}  // namespace tintorel::app
