#pragma once

#include <array>
#include <string_view>

namespace tintorel::app {

// The settings of Codex's [desktop] table that applying a theme owns.
inline constexpr std::string_view appearance_theme_key = "appearanceTheme";
inline constexpr std::string_view code_theme_key = "appearanceLightCodeThemeId";
inline constexpr std::string_view chrome_theme_key = "appearanceLightChromeTheme";

inline constexpr std::array<std::string_view, 3> appearance_keys = {chrome_theme_key, code_theme_key,
                                                                   appearance_theme_key};

}  // namespace tintorel::app
