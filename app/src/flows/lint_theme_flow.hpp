#pragma once

#include "authoring/theme_lint.hpp"
#include "result.hpp"

#include <filesystem>
#include <vector>

namespace tintorel::app {

// Checks a theme package or folder: first every check loading or packing runs (the
// first failure is the error), then what reading it found and what showing it in the
// Codex-shaped page in headless Chromium finds. Starts its own runtime and Chromium.
Result<std::vector<authoring::LintFinding>> lint_theme(const std::filesystem::path& path);

}  // namespace tintorel::app
