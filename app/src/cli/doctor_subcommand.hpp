#pragma once

#include <span>
#include <string_view>

namespace tintorel::app {

// tintorel doctor [--json]: tells why a theme may not show: Codex and its DevTools
// endpoint, each Codex page and the applied theme in it, the theme's selectors that
// match nothing there, the files and the last problems logged.
int doctor_subcommand(std::span<const std::string_view> words);

}  // namespace tintorel::app
