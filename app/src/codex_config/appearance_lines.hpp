#pragma once

#include "package/package_file.hpp"

#include <string>
#include <string_view>

namespace tintorel::app {

// The three [desktop] lines a theme's base theme gives, its missing values filled
// with Codex's look as Tintorel ships it.
struct AppearanceLines {
  std::string chrome_theme;  // appearanceLightChromeTheme = { accent = "#B65CFF", ... }
  std::string code_theme;    // appearanceLightCodeThemeId = "codex"
  std::string theme;         // appearanceTheme = "light"

  // The line for one of the appearance keys.
  const std::string& line_for(std::string_view key) const;
};

AppearanceLines appearance_lines(const package::BaseTheme& base);

// A number as the chrome theme holds it: whole numbers without a fraction,
// others in their shortest form.   64 -> "64"   64.5 -> "64.5"   1e300 -> "1e+300"
std::string toml_number(double value);

}  // namespace tintorel::app
