#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tintorel::authoring {

// The line (counted from 1) on which a style sheet first reaches for the network as
// package::references_external_resource judges it, or nullopt when it never does: the
// first line whose end makes the sheet up to there refused.
//   "a{}\nb{background:url(https://x)}" -> 2
std::optional<std::size_t> external_resource_line(std::string_view css);

}  // namespace tintorel::authoring
