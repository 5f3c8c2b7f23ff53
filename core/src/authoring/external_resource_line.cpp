#include "authoring/external_resource_line.hpp"

#include "package/external_resource.hpp"

#include <vector>

namespace tintorel::authoring {

std::optional<std::size_t> external_resource_line(std::string_view css) {
  if (!package::references_external_resource(css)) return std::nullopt;
  std::vector<std::size_t> line_ends;
  for (std::size_t at = css.find('\n'); at != std::string_view::npos; at = css.find('\n', at + 1)) line_ends.push_back(at);
  line_ends.push_back(css.size());
  // A sheet cut at a line's end is refused from the offending line on: a string or an
  // address ends at the line's end, and a comment left open only hides text.
  std::size_t low = 0;
  std::size_t high = line_ends.size() - 1;
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    if (package::references_external_resource(css.substr(0, line_ends[middle]))) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low + 1;
}

}  // namespace tintorel::authoring
