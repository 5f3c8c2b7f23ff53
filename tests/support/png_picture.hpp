#pragma once

#include <cstdint>
#include <string>

namespace tintorel::testing {

// The bytes of a valid black-and-white PNG picture of the given size (stored without
// compression, so any size is quick to make).
std::string png_picture(std::uint32_t width, std::uint32_t height);

// A valid PNG picture of random colours, 8-bit RGB stored without compression: three
// bytes a pixel, like a photograph that does not compress.
std::string png_noise_picture(std::uint32_t width, std::uint32_t height);

}  // namespace tintorel::testing
