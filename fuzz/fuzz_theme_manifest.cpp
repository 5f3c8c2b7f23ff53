// A theme folder's theme.json, and the line finder of its style sheets' network loads:
// where one is found, the sheet up to that line must be refused too.
#include "authoring/external_resource_line.hpp"
#include "authoring/theme_manifest.hpp"
#include "package/external_resource.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)tintorel::authoring::read_theme_manifest(text);
  if (const auto line = tintorel::authoring::external_resource_line(text)) {
    std::size_t end = std::string_view::npos;  // the end of the line found: its newline
    for (std::size_t n = 1; n <= *line; ++n) {
      end = text.find('\n', n == 1 ? 0 : end + 1);
      if (end == std::string_view::npos) break;
    }
    if (!tintorel::package::references_external_resource(text.substr(0, end))) std::abort();
  }
  return 0;
}
