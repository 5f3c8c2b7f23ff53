/*
 * Builds the reporter that forwards a flow's steps and page outcomes to the window as shell
 * events.
 */
#include "commands/work_events.hpp"

#include <boost/json/value.hpp>

namespace tintorel::app {
namespace {

boost::json::object page_json(const PageOutcome& page) {
  boost::json::object object{{"title", page.title}, {"url", page.url}, {"outcome", outcome_name(page.kind)}};
  if (page.kind == PageOutcomeKind::failed) object["reason"] = page.reason;
  return object;
}

}  // namespace

// Both callbacks refer to the shell, which must outlive the reporter, but each keeps its own copy
// of the work's name, so the caller's string may go first.
StepReporter work_events(Shell& shell, std::string work) {
  return StepReporter{
      .on_step =
          [&shell, work](std::string_view line) {
            shell.emit("work-step", boost::json::object{{"work", work}, {"step", line}});
          },
      .on_pages =
          [&shell, work](const std::vector<PageOutcome>& pages) {
            boost::json::array list;
            for (const PageOutcome& page : pages) list.push_back(page_json(page));
            shell.emit("work-pages", boost::json::object{{"work", work}, {"pages", std::move(list)}});
          },
  };
}

}  // namespace tintorel::app
