#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace tintorel::platform {

// The names Chromium's program goes by on this system, the usual first.
std::span<const std::string_view> chromium_program_names();

// Arguments Chromium needs for the user running this program: its sandbox refuses the
// super-user on Linux, so it is turned off there.
std::vector<std::string_view> chromium_user_arguments();

}  // namespace tintorel::platform
