// The window's shared module, included whole by the assembler. The build names the file
// (TINTOREL_WINDOW_MODULE) and rebuilds this source when it changes; ccache, which sees
// the source and not the file, compiles a source with .incbin itself every time.
#include "shell/window_module_image.hpp"

asm(".section .rodata.tintorel_window_module,\"a\"\n"
    ".balign 64\n"
    "tintorel_window_module_begin:\n"
    ".incbin \"" TINTOREL_WINDOW_MODULE "\"\n"
    "tintorel_window_module_end:\n"
    ".previous\n");

extern "C" const unsigned char tintorel_window_module_begin[];
extern "C" const unsigned char tintorel_window_module_end[];

namespace tintorel::app {

std::span<const unsigned char> window_module_image() {
  return {tintorel_window_module_begin, tintorel_window_module_end};
}

}  // namespace tintorel::app
