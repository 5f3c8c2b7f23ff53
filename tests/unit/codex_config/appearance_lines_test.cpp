/*
 * Checks the configuration lines that appearance_lines builds from a base theme, and the number
 * format of toml_number. Values missing from the theme are filled in one by one, so a partly
 * filled theme still gives complete lines.
 */
#include "codex_config/appearance_lines.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tintorel::app {
namespace {

TEST(AppearanceLines, MissingValuesTakeTheDefaults) {
  const AppearanceLines defaults = appearance_lines(package::BaseTheme{});
  EXPECT_EQ(defaults.theme, "appearanceTheme = \"light\"");
  EXPECT_EQ(defaults.code_theme, "appearanceLightCodeThemeId = \"codex\"");
  EXPECT_EQ(defaults.chrome_theme,
            "appearanceLightChromeTheme = { accent = \"#B65CFF\", contrast = 64, fonts = { code = \"Cascadia Code\", "
            "ui = \"Microsoft YaHei UI\" }, ink = \"#4A235F\", opaqueWindows = true, semanticColors = { diffAdded = "
            "\"#BCE8CF\", diffRemoved = \"#F7B8CE\", skill = \"#C47BFF\" }, surface = \"#FFF4FA\" }");

  package::BaseTheme base;
  base.mode = "dark";
  base.opaque_windows = false;
  // Creating fonts with only some members set must not lose the other defaults. The Mac code font
  // does not appear in the line, so code stays "Cascadia Code" while ui becomes "Inter".
  base.fonts.emplace().mac_code = "Menlo";
  base.fonts->windows_ui = "Inter";
  base.semantic_colors.emplace().skill = "#000000";
  const AppearanceLines partial = appearance_lines(base);
  EXPECT_EQ(partial.theme, "appearanceTheme = \"dark\"");
  EXPECT_EQ(partial.chrome_theme,
            "appearanceLightChromeTheme = { accent = \"#B65CFF\", contrast = 64, fonts = { code = \"Cascadia Code\", "
            "ui = \"Inter\" }, ink = \"#4A235F\", opaqueWindows = false, semanticColors = { diffAdded = "
            "\"#BCE8CF\", diffRemoved = \"#F7B8CE\", skill = \"#000000\" }, surface = \"#FFF4FA\" }");
}

TEST(AppearanceLines, StringsAreJsonLiteralsTomlCanRead) {
  package::BaseTheme base;
  base.mode = "a\"b\\c\n\x01\x7f\u00e9";
  const AppearanceLines lines = appearance_lines(base);
  EXPECT_EQ(lines.theme, "appearanceTheme = \"a\\\"b\\\\c\\n\\u0001\\u007f\u00e9\"");
}

// The largest value lies above 9223372036854775807, the top of a signed 64-bit integer, so it
// keeps ".0". Its digits are those of the nearest double. Negative zero loses its sign.
TEST(AppearanceLines, NumbersAreWholeWithoutAFraction) {
  const struct {
    double value;
    const char* written;
  } cases[] = {
      {64, "64"},         {70, "70"},       {64.5, "64.5"},   {-3, "-3"},    {-0.0, "0"},
      {0.1, "0.1"},       {1e-7, "1e-07"},  {1e300, "1e+300"},
      {12345678901234567890.0, "12345678901234567168.0"},  // past a TOML integer: a float
  };
  for (const auto& c : cases) EXPECT_EQ(toml_number(c.value), c.written) << c.value;
}

}  // namespace
}  // namespace tintorel::app
