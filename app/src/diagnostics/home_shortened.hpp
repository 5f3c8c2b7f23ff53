#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tintorel::app {

// `text` with the home folder written as "~" wherever a path starts with it; a longer
// name that merely begins the same way stays (home /home/al):
//   "/home/al/.codex/config.toml"  -> "~/.codex/config.toml"
//   "in /home/al: missing"         -> "in ~: missing"
//   "/home/alice/x"                -> "/home/alice/x"
//   "/srv/home/al/x"               -> "/srv/home/al/x"
// A home of "/" or none leaves the text as it is.
std::string home_shortened(std::string_view text, const std::filesystem::path& home);

}  // namespace tintorel::app
