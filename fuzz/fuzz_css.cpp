// A theme's style sheet: the CSS reader that looks for network loads.
#include "package/external_resource.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)tintorel::package::references_external_resource(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
