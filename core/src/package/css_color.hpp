#pragma once

#include <string_view>

namespace tintorel::package {

// Whether the text is a colour the library's cards may show: "#rgb", "#rrggbb",
// "#rrggbbaa", or rgb(), rgba(), hsl() and hsla() of plain numbers (commas, or spaces
// with "/ alpha"). The page puts these colours into styles; nothing else can carry a
// declaration, a picture or an address there. The page checks the same rule.
bool is_css_color(std::string_view text);

}  // namespace tintorel::package
