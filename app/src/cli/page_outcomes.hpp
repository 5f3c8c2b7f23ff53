#pragma once

#include "flows/page_outcome.hpp"
#include "flows/step_reporter.hpp"
#include "result.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace tintorel::app {

// "verified", "soft-pass", "restored", "failed" or "failed: {reason}".
std::string page_outcome_text(const PageOutcome& page);

// One line per page: "{target id} {url}: {outcome}".
void print_page_outcomes(std::ostream& out, const std::vector<PageOutcome>& pages);

// A reporter that prints each page's outcome on standard output as it is known.
StepReporter page_lines();

// exit_success, or the error on standard error and exit_failure.
int exit_status_of(const Result<std::vector<PageOutcome>>& outcome);

}  // namespace tintorel::app
