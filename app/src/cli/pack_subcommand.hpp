#pragma once

#include <span>
#include <string_view>

namespace tintorel::app {

// tintorel pack FOLDER [-o FILE]: writes the package of a theme folder, by default as
// <id>.tintorel in the current folder, and says what it wrote.
int pack_subcommand(std::span<const std::string_view> words);

}  // namespace tintorel::app
