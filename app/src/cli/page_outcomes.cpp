/*
 * Turns page outcomes into text and a flow's result into an exit status, for the subcommands that
 * show themes.
 */
#include "cli/page_outcomes.hpp"

#include "cli/printing.hpp"

#include <iostream>

namespace tintorel::app {

std::string page_outcome_text(const PageOutcome& page) {
  std::string text(outcome_name(page.kind));
  if (!page.reason.empty()) text += ": " + page.reason;
  return text;
}

void print_page_outcomes(std::ostream& out, const std::vector<PageOutcome>& pages) {
  for (const PageOutcome& page : pages) out << page.target_id << ' ' << page.url << ": " << page_outcome_text(page) << '\n';
}

StepReporter page_lines() {
  return StepReporter{.on_step = {}, .on_pages = [](const std::vector<PageOutcome>& pages) {
                        print_page_outcomes(std::cout, pages);
                        // Flushed so that the lines appear at once even when standard output is a
                        // buffered pipe.
                        std::cout << std::flush;
                      }};
}

int exit_status_of(const Result<std::vector<PageOutcome>>& outcome) {
  // Only an error of the whole flow counts; a failed page inside a successful result still gives
  // exit_success.
  return outcome ? exit_success : print_failure(outcome.error());
}

}  // namespace tintorel::app
