/*
 * Builds the TOML statements that carry a theme's look into Codex's config. appearance_lines fills
 * in what the base theme leaves out, quotes texts through toml_quoted and formats the contrast
 * through toml_number; each result is one line without a line break at its end. line_for then
 * picks a line by its key.
 */
#include "codex_config/appearance_lines.hpp"

#include "codex_config/appearance_keys.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/string_view.hpp>
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdint>

namespace tintorel::app {
namespace {

// A JSON string literal, which TOML reads as a basic string once DEL, which JSON
// leaves as it is and TOML refuses, is escaped too.
std::string toml_quoted(std::string_view text) {
  const std::string json = boost::json::serialize(boost::json::string_view(text.data(), text.size()));
  if (json.find('\x7f') == std::string::npos) return json;
  std::string escaped;
  for (const char c : json) {
    if (c == '\x7f') {
      escaped.append("\\u007f");
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

// Only a missing text takes the fallback; an empty one counts as given and becomes "".
std::string toml_quoted_or(const std::optional<std::string>& text, std::string_view fallback) {
  return toml_quoted(text ? *text : fallback);
}

}  // namespace

std::string toml_number(double value) {
  // 2^63: whole numbers from here on do not fit a TOML integer.
  constexpr double integer_limit = 9223372036854775808.0;
  // Infinity equals its own trunc, so it is ruled out first, and the limit keeps the cast to
  // std::int64_t defined. 64.0 passes and gives "64"; 64.5 fails the trunc test.
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < integer_limit) {
    return std::to_string(static_cast<std::int64_t>(value));
  }
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string number(buffer, written.ptr);
  // Digits alone would read as a TOML integer, and a number that gets here with digits alone is
  // too large for one, so ".0" keeps it a float. Infinity stays "inf", which TOML accepts.
  if (std::isfinite(value) && number.find_first_of(".e") == std::string::npos) number.append(".0");
  return number;
}

// A key other than the two tested gives the appearanceTheme line. The reference is valid only as
// long as this object.
const std::string& AppearanceLines::line_for(std::string_view key) const {
  if (key == chrome_theme_key) return chrome_theme;
  if (key == code_theme_key) return code_theme;
  return theme;
}

AppearanceLines appearance_lines(const package::BaseTheme& base) {
  const package::BaseThemeFonts fonts = base.fonts.value_or(package::BaseThemeFonts{});
  const package::SemanticColors colors = base.semantic_colors.value_or(package::SemanticColors{});
  // In the format text doubled braces stand for single ones, and fmt writes a bool as true or
  // false, as TOML spells it.
  return AppearanceLines{
      .chrome_theme = fmt::format(
          "{} = {{ accent = {}, contrast = {}, fonts = {{ code = {}, ui = {} }}, ink = {}, opaqueWindows = {}, "
          "semanticColors = {{ diffAdded = {}, diffRemoved = {}, skill = {} }}, surface = {} }}",
          chrome_theme_key, toml_quoted_or(base.accent, "#B65CFF"), toml_number(base.contrast.value_or(64)),
          toml_quoted_or(fonts.windows_code, "Cascadia Code"), toml_quoted_or(fonts.windows_ui, "Microsoft YaHei UI"),
          toml_quoted_or(base.ink, "#4A235F"), base.opaque_windows.value_or(true),
          toml_quoted_or(colors.diff_added, "#BCE8CF"), toml_quoted_or(colors.diff_removed, "#F7B8CE"),
          toml_quoted_or(colors.skill, "#C47BFF"), toml_quoted_or(base.surface, "#FFF4FA")),
      .code_theme = fmt::format("{} = {}", code_theme_key, toml_quoted_or(base.code_theme, "codex")),
      .theme = fmt::format("{} = {}", appearance_theme_key, toml_quoted_or(base.mode, "light")),
  };
}

}  // namespace tintorel::app
