/*
 * Names the program and its folders; TINTOREL_VERSION must be a macro defined beforehand.
 */
#pragma once

#include <string_view>

namespace tintorel::app {

inline constexpr std::string_view product_name = "Tintorel";
inline constexpr std::string_view app_identifier = "com.tintorel.mivo";
inline constexpr std::string_view app_version = TINTOREL_VERSION;

}  // namespace tintorel::app
