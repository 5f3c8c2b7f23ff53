/*
 * Follows a page's result from the script's JSON to a `PageOutcome`, then to the line the command
 * line prints and to the events the shell receives.
 */
#include "cli/page_outcomes.hpp"
#include "commands/work_events.hpp"
#include "flows/page_outcome.hpp"

#include "recording_shell.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace tintorel::app {
namespace {

// A bare `true` means restored, while verified needs an object with `pass`. When a failed object
// has no `error`, its whole JSON text becomes the reason, so that nothing the page told is lost; a
// bare `false` leaves the reason empty and the line without a colon.
TEST(PageOutcome, IsReadOnceFromWhatThePagesScriptReturned) {
  struct {
    const char* result;
    PageOutcomeKind kind;
    const char* reason;
    const char* line;  // as the command line prints it
  } cases[] = {
      {R"(true)", PageOutcomeKind::restored, "", "restored"},
      {R"(false)", PageOutcomeKind::failed, "", "failed"},
      {R"({"pass":true})", PageOutcomeKind::verified, "", "verified"},
      {R"({"pass":true,"softPass":true})", PageOutcomeKind::soft_pass, "", "soft-pass"},
      {R"({"pass":false,"error":"no Codex shell"})", PageOutcomeKind::failed, "no Codex shell", "failed: no Codex shell"},
      {R"({"pass":false,"missing":["sidebar"]})", PageOutcomeKind::failed, R"({"pass":false,"missing":["sidebar"]})",
       R"(failed: {"pass":false,"missing":["sidebar"]})"},
  };
  for (const auto& c : cases) {
    const auto page = page_outcome_of({"T1", "Codex", "app://-/index.html", boost::json::parse(c.result)});
    EXPECT_EQ(page.kind, c.kind) << c.result;
    EXPECT_EQ(page.reason, c.reason) << c.result;
    EXPECT_EQ(page_outcome_text(page), c.line) << c.result;
  }
}

TEST(WorkEvents, TellTheStepsAndThePagesWithAReasonOnlyWhenAPageFailed) {
  testing::RecordingShell shell;
  const StepReporter report = work_events(shell, "apply");
  report.step("Theming Codex's pages\u2026");
  report.pages({{"T1", "Codex", "app://-/a", PageOutcomeKind::verified, ""},
                {"T2", "Codex 2", "app://-/b", PageOutcomeKind::failed, "no Codex shell"}});
  const auto events = shell.events();
  // Stops the test here if an event is missing, as the lines below index both.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "work-step");
  EXPECT_EQ(events[0].payload, boost::json::parse(R"({"work":"apply","step":"Theming Codex's pages\u2026"})"));
  EXPECT_EQ(events[1].name, "work-pages");
  // The page's id is not passed on, and `reason` is absent for the verified page instead of being
  // empty.
  EXPECT_EQ(events[1].payload, boost::json::parse(R"({"work":"apply","pages":[
    {"title":"Codex","url":"app://-/a","outcome":"verified"},
    {"title":"Codex 2","url":"app://-/b","outcome":"failed","reason":"no Codex shell"}]})"));
}

}  // namespace
}  // namespace tintorel::app
