/*
 * Checks which texts parse as semantic versions and how the parsed versions are ordered. Texts
 * that should be good go through parsed(), while the refusal test calls the parser directly to see
 * its error.
 */
#include "update/semantic_version.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tintorel::update {
namespace {

SemanticVersion parsed(const std::string& text) {
  auto version = parse_semantic_version(text);
  EXPECT_TRUE(version) << version.error();
  // After a failed parse the test is marked as failed but goes on with a default version, so no
  // missing value is read.
  return version.value_or(SemanticVersion{});
}

TEST(SemanticVersion, ReadsTheNumbersAndThePreRelease) {
  const auto version = parsed("v1.20.300-rc.1+build.7");
  EXPECT_EQ(version.major, 1u);
  EXPECT_EQ(version.minor, 20u);
  EXPECT_EQ(version.patch, 300u);
  EXPECT_EQ(version.pre_release, (std::vector<std::string>{"rc", "1"}));
  // This is 2^64 - 1, the largest number that fits; one more is among the refused texts below.
  EXPECT_EQ(parsed("18446744073709551615.0.0").major, 18446744073709551615u);
}

TEST(SemanticVersion, RefusesWhatIsNoSemanticVersion) {
  const char* malformed[] = {
      "", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.3-", "1.2.3-rc..1", "1.2.3-01", "1.2.3+", "1.2.3+a..b",
      "1.2.3-rc.", "1..3", "1.2.3-rc_1", " 1.2.3", "1.2.3 ", "V1.2.3", "vv1.2.3", "18446744073709551616.0.0",
      "1.-2.3", "a.b.c",
  };
  for (const std::string text : malformed) {
    const auto version = parse_semantic_version(text);
    ASSERT_FALSE(version) << text;
    EXPECT_EQ(version.error(), "\"" + text + "\" is not a semantic version (MAJOR.MINOR.PATCH)");
  }
}

TEST(SemanticVersion, OrdersBySemanticVersioningPrecedence) {
  // Each version comes strictly before the next.
  const char* ascending[] = {
      "0.1.9",      "0.1.10",       "0.2.0",         "1.0.0-2",
      "1.0.0-10",   "1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta",
      "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",
      "1.0.0",      "1.0.1",        "1.1.0",         "2.0.0",
      "10.0.0",
  };
  // Comparing neighbours in both directions covers each step: 1.0.0-2 comes before 1.0.0-10 by
  // number, and both before alpha, as numbers rank below words.
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    EXPECT_LT(parsed(ascending[i]), parsed(ascending[i + 1])) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_GT(parsed(ascending[i + 1]), parsed(ascending[i])) << ascending[i + 1] << " > " << ascending[i];
  }
  // Build metadata and the leading v take no part in equality.
  EXPECT_EQ(parsed("1.0.0+build.1"), parsed("v1.0.0+other"));
  EXPECT_EQ(parsed("1.0.0-rc.1+a"), parsed("1.0.0-rc.1"));
}

}  // namespace
}  // namespace tintorel::update
