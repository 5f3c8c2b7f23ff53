#pragma once

#include "codex_config/codex_config_results.hpp"
#include "flows/step_reporter.hpp"
#include "context/app_context.hpp"
#include "flows/page_outcome.hpp"
#include "result.hpp"
#include "runtime/task.hpp"

#include <optional>
#include <string>

namespace tintorel::app {

// What a restore did: the config's appearance from the backup, how Codex was brought
// up (or why it was not), and how the theme came out of its pages (or why not).
struct RestoredLook {
  CodexConfigRestore config;
  Result<std::string> codex;
  Result<std::vector<PageOutcome>> pages;
};

// Gives Codex back the look it had before the first apply: the config's appearance
// from the backup, Codex restarted when that changed its appearance (else made to
// answer), the theme taken out of every page, and the applied theme forgotten. Ends
// with the sentence of the config restore or of a failed restart; Codex not
// answering without a restart, and pages that could not be cleaned, are logged only.
Task<Result<RestoredLook>> restore_theme_flow(AppContext& context, StepReporter report = {});

}  // namespace tintorel::app
