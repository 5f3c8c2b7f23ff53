/*
 * Checks how a log filter is parsed from text and how the result answers three questions: whether
 * a level is shown for a target, what the highest shown level is, and whether a message passes.
 * Filter::parse returns a filter even for bad input and puts its complaints into the caller's
 * vector, so the tests look at both results. The table test covers how directives compete; the
 * later ones cover what remains after an item or a pattern is dropped.
 */
#include "log/filter.hpp"

#include <gtest/gtest.h>

namespace tintorel::log {
namespace {

TEST(Filter, DefaultShowsInfoAndAboveEverywhere) {
  const Filter filter;
  EXPECT_TRUE(filter.enabled(Level::info, "tintorel_app_lib"));
  EXPECT_TRUE(filter.enabled(Level::error, "tintorel_core::inject"));
  EXPECT_FALSE(filter.enabled(Level::debug, "tintorel_app_lib"));
  EXPECT_EQ(filter.max_level(), Level::info);
}

// A longer matching prefix beats a shorter one wherever it stands in the list. With inject=error
// and tintorel_core=debug, a warn from tintorel_core::inject is hidden in both orders, while the
// same warn from tintorel_core::launch falls to the debug rule and is shown.
TEST(Filter, TheMostSpecificTargetPrefixDecides) {
  struct {
    const char* directives;
    Level level;
    const char* target;
    bool shown;
  } cases[] = {
      {"tintorel_app_lib=debug", Level::debug, "tintorel_app_lib", true},
      {"tintorel_app_lib=debug", Level::debug, "tintorel_app_lib::commands", true},
      {"tintorel_app_lib=debug", Level::error, "tintorel_core::inject", false},  // no directive matches
      {"warn,tintorel_core=debug", Level::debug, "tintorel_core::launch", true},
      {"warn,tintorel_core=debug", Level::info, "tintorel_app_lib", false},
      {"tintorel_core=debug,tintorel_core::inject=error", Level::warn, "tintorel_core::inject", false},
      {"tintorel_core::inject=error,tintorel_core=debug", Level::warn, "tintorel_core::inject", false},
      {"tintorel_core::inject=error,tintorel_core=debug", Level::warn, "tintorel_core::launch", true},
      {"TRACE", Level::trace, "anything", true},
      {"tintorel_core", Level::trace, "tintorel_core::package", true},
      {"debug,tintorel_app_lib=off", Level::error, "tintorel_app_lib", false},
  };
  for (const auto& c : cases) {
    // A new vector for each row keeps one row's complaint from failing the rows after it.
    std::vector<std::string> problems;
    const Filter filter = Filter::parse(c.directives, problems);
    EXPECT_TRUE(problems.empty()) << c.directives;
    EXPECT_EQ(filter.enabled(c.level, c.target), c.shown) << c.directives << " / " << c.target;
  }
}

TEST(Filter, BadItemsAreReportedAndSkipped) {
  std::vector<std::string> problems;
  const Filter filter = Filter::parse("tintorel_app_lib=nonsense, debug ,=info,a=b=c,", problems);
  // The spaces around debug are trimmed, and the empty item after the last comma is passed over
  // without a complaint, so three of the five items are reported, in input order.
  EXPECT_EQ(problems, (std::vector<std::string>{"ignoring invalid log filter item 'tintorel_app_lib=nonsense'",
                                                "ignoring invalid log filter item '=info'",
                                                "ignoring invalid log filter item 'a=b=c'"}));
  EXPECT_TRUE(filter.enabled(Level::debug, "tintorel_app_lib"));
  EXPECT_EQ(filter.max_level(), Level::debug);
}

// The pattern is searched for anywhere in the message: "timed ?out" has an optional space and is
// found in the middle of "request timed out".
TEST(Filter, MessagePatternAfterTheSlash) {
  std::vector<std::string> problems;
  const Filter filter = Filter::parse("info/timed ?out", problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_TRUE(filter.message_matches("request timed out"));
  EXPECT_FALSE(filter.message_matches("connected"));

  // An unclosed group gives one complaint and no pattern, so messages pass unfiltered. The size
  // check relies on problems still being empty after the first parse.
  const Filter broken = Filter::parse("info/(", problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(broken.message_matches("anything"));
}

// This fallback is stricter than a default Filter, which shows info: when the sole item is
// invalid, errors remain and warnings are hidden.
TEST(Filter, NothingUsableLeavesErrorsShown) {
  std::vector<std::string> problems;
  const Filter filter = Filter::parse("tintorel_app_lib=nonsense", problems);
  EXPECT_EQ(problems.size(), 1u);
  EXPECT_TRUE(filter.enabled(Level::error, "tintorel_app_lib"));
  EXPECT_FALSE(filter.enabled(Level::warn, "tintorel_app_lib"));
}

}  // namespace
}  // namespace tintorel::log
