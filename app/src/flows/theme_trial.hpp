#pragma once

#include "context/app_context.hpp"
#include "flows/step_reporter.hpp"
#include "result.hpp"
#include "runtime/task.hpp"

#include <chrono>
#include <string>
#include <string_view>

namespace tintorel::app {

// The theme a try shows: one of the library (by id), or a catalog package by its
// address, downloaded into memory and never installed.
struct TrialTheme {
  enum class From { library, catalog };
  From from;
  std::string name;  // the theme's id, or the package's address
};

// Why a try ended without the window asking, or that it asked.
enum class TrialEnd { timeout, stopped, replaced };

// "timeout", "stopped", "replaced".
std::string_view trial_end_name(TrialEnd reason);

// Shows a theme in every Codex page on the port in force, as preview does, for the
// context's trial limit: Codex's config, the settings and the record stay as they are.
// A try running before is replaced. When a page cannot be themed no page keeps the tried
// theme (pages that had the applied theme get it back) and the error says why. Returns
// the time the try lasts.
Task<Result<std::chrono::seconds>> start_trial(AppContext& context, TrialTheme theme, StepReporter report = {});

// Ends the running try, if any: its theme comes out of every page, the applied theme
// goes back in, and the window is told "try-ended" with the reason. True when a try ran.
Task<bool> end_trial(AppContext& context, TrialEnd reason);

}  // namespace tintorel::app
