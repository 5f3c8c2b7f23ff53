#pragma once

#include <string_view>

// The targets core's records are filed under, one per module. A log filter names a
// target or a prefix of it ("tintorel_core" takes every module below).
namespace tintorel::log_targets {

inline constexpr std::string_view cdp = "tintorel_core::cdp";
inline constexpr std::string_view inject = "tintorel_core::inject";
inline constexpr std::string_view launch = "tintorel_core::launch";
inline constexpr std::string_view package = "tintorel_core::package";
inline constexpr std::string_view update = "tintorel_core::update";

}  // namespace tintorel::log_targets
