#pragma once

#include "codex_config/codex_config_results.hpp"
#include "context/app_context.hpp"
#include "flows/page_outcome.hpp"
#include "result.hpp"
#include "runtime/task.hpp"
#include "flows/step_reporter.hpp"

#include <optional>
#include <string>

namespace tintorel::app {

// What an apply did: the theme, what was written into Codex's config, how Codex was
// reached and how each of its pages took the theme.
struct AppliedTheme {
  std::string id;
  std::string display_name;
  CodexConfigUpdate config;
  std::string codex;
  std::vector<PageOutcome> pages;
};

// Applies a theme from the library, downloading it from `theme_url` first when the
// library has no such theme: Codex's config gets the theme's appearance (with the
// one-time backup), Codex is made to answer on the port in force, every page gets the
// theme and is verified, and the theme is recorded as applied. The first failure ends
// the run with its sentence; nothing done before it is undone. The pages' outcomes
// are reported once the record is written.
Task<Result<AppliedTheme>> apply_theme_flow(AppContext& context, std::string theme_id,
                                            std::optional<std::string> theme_url, StepReporter report = {});

}  // namespace tintorel::app
