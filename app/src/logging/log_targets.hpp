#pragma once

#include <string_view>

// The targets the program's own records are filed under, beside core's in
// log/targets.hpp.
namespace tintorel::log_targets {

inline constexpr std::string_view program = "tintorel_app_lib";
inline constexpr std::string_view cdp_monitor = "tintorel_app_lib::cdp_monitor";
inline constexpr std::string_view commands = "tintorel_app_lib::commands";
inline constexpr std::string_view image_cache = "tintorel_app_lib::image_cache";
inline constexpr std::string_view theme_catalog = "tintorel_app_lib::theme_catalog";

}  // namespace tintorel::log_targets
