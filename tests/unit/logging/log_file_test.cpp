/*
 * Checks that last_problems picks error and warning records out of log text, keeps the newest up
 * to a limit and returns them oldest first. A record is recognised by its full line form, not by
 * the word error or warning alone.
 */
#include "logging/log_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tintorel::app {
namespace {

// The sample mixes both line endings and has a continuation line without a timestamp, which must
// not show up in the results.
constexpr std::string_view problems_log =
    "2026-12-01T10:00:00.000Z info tintorel_app_lib: Tintorel starting\n"
    "2026-12-01T10:00:01.000Z warning tintorel_core::inject: early inject register failed on A: closed\n"
    "2026-12-01T10:00:02.000Z error tintorel_app_lib::commands: CDP inject failed: theme apply failed\n"
    "  an error that goes on over a second line\n"
    "2026-12-01T10:00:03.000Z info tintorel_core::inject: theme inject verified on B\r\n"
    "2026-12-01T10:00:04.000Z warning tintorel_core::launch: TINTOREL_CODEX_EXE names no executable file\r\n";

TEST(LastProblems, GivesTheLastErrorsAndWarningsOldestFirst) {
  // Ten exceeds the three problems present, so all three come back, the last without its carriage
  // return.
  EXPECT_EQ(last_problems(problems_log, 10),
            (std::vector<std::string>{
                "2026-12-01T10:00:01.000Z warning tintorel_core::inject: early inject register failed on A: closed",
                "2026-12-01T10:00:02.000Z error tintorel_app_lib::commands: CDP inject failed: theme apply failed",
                "2026-12-01T10:00:04.000Z warning tintorel_core::launch: TINTOREL_CODEX_EXE names no executable file",
            }));
  // With a limit of one the newest problem stays, not the first one found.
  EXPECT_EQ(last_problems(problems_log, 1),
            (std::vector<std::string>{
                "2026-12-01T10:00:04.000Z warning tintorel_core::launch: TINTOREL_CODEX_EXE names no executable file"}));
  EXPECT_TRUE(last_problems("", 10).empty());
  EXPECT_TRUE(last_problems("error at the start of no record\nwarning too", 10).empty());
}

}  // namespace
}  // namespace tintorel::app
