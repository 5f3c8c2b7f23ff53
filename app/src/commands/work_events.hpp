#pragma once

#include "flows/step_reporter.hpp"
#include "shell/shell.hpp"

#include <string>

namespace tintorel::app {

// The reporter of a long piece of work the window asked for ("apply", "restore",
// "try"): each step goes to the page as "work-step" {"work", "step"}, the pages'
// outcomes as "work-pages" {"work", "pages": [{"title", "url", "outcome", "reason"}]},
// with "reason" only for a failed page.
StepReporter work_events(Shell& shell, std::string work);

}  // namespace tintorel::app
