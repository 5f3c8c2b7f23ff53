#pragma once

#include <cstdint>
#include <string>

namespace tintorel::testing {

// The bytes of a valid black-and-white PNG picture of the given size (stored without
// compression, so any size is quick to make).
std::string png_picture(std::uint32_t width, std::uint32_t height);

}  // namespace tintorel::testing
