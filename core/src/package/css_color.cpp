/*
 * Checks colours against one regular expression, built on the first call and reused.
 */
#include "package/css_color.hpp"

#include <regex>
#include <string>

namespace tintorel::package {

bool is_css_color(std::string_view text) {
  static const std::regex color = [] {
    const std::string number = R"([+-]?(?:\d+(?:\.\d+)?|\.\d+)(?:%|deg)?)";
    // The fourth number is optional. Commas and spaces are separate alternatives, so a mix such as
    // "rgb(1, 2 3)" matches neither.
    const std::string commas = R"(\(\s*)" + number + R"(\s*,\s*)" + number + R"(\s*,\s*)" + number + R"(\s*(?:,\s*)" +
                               number + R"(\s*)?\))";
    const std::string spaces =
        R"(\(\s*)" + number + R"(\s+)" + number + R"(\s+)" + number + R"(\s*(?:/\s*)" + number + R"(\s*)?\))";
    return std::regex("#(?:[0-9a-f]{3}|[0-9a-f]{6}|[0-9a-f]{8})|(?:rgba?|hsla?)(?:" + commas + "|" + spaces + ")",
                      std::regex::ECMAScript | std::regex::icase);
  }();
  // regex_match needs the whole text to fit, so "#fff;" fails.
  return std::regex_match(text.begin(), text.end(), color);
}

}  // namespace tintorel::package
