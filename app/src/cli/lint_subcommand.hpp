#pragma once

#include <span>
#include <string_view>

namespace tintorel::app {

// tintorel lint PACKAGE|FOLDER: the package checks (an error: exit status 1) and a
// theme author's warnings, found by showing the theme in a Codex-shaped page in
// headless Chromium. One line per finding, then a summary; warnings alone exit 0.
int lint_subcommand(std::span<const std::string_view> words);

}  // namespace tintorel::app
