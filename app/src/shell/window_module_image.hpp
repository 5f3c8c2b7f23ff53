#pragma once

#include <span>

namespace tintorel::app {

// The bytes of the window's shared module (see window_module.hpp), built into the
// executable: the program updates itself by replacing one file, so the window can
// never be of another version than the program.
std::span<const unsigned char> window_module_image();

}  // namespace tintorel::app
