/*
 * Checks where the launch log lies and which header line introduces a launch in it. The path
 * follows from environment variables, so each case sets all four that are involved before asking
 * for it.
 */
#include "launch/launch_log.hpp"

#include "scoped_env.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace tintorel {
namespace {

// Below the home folder (platform::home_dir), never a shared folder such as the
// temporary one: without a home, no launch log.
TEST(LaunchLog, LiesBelowTheHomeFolderOrNowhere) {
  struct Case {
    std::optional<std::string> home, user_profile;
    std::optional<std::string> expected_home;
  };
  // On Windows USERPROFILE goes before HOME; elsewhere only HOME counts. An empty variable is
  // treated like an unset one.
  const Case cases[] = {
#ifdef _WIN32
      {"/home/ann", "/profiles/ann", "/profiles/ann"},
      {"/home/ann", std::nullopt, "/home/ann"},
#else
      {"/home/ann", "/profiles/ann", "/home/ann"},
      {std::nullopt, "/profiles/ann", std::nullopt},
#endif
      {"", std::nullopt, std::nullopt},
      {std::nullopt, "", std::nullopt},
  };
  for (const auto& c : cases) {
    // HOMEDRIVE and HOMEPATH are cleared so that values from the machine running the test cannot
    // supply a home.
    testing::ScopedEnv env(
        {{"HOME", c.home}, {"USERPROFILE", c.user_profile}, {"HOMEDRIVE", std::nullopt}, {"HOMEPATH", std::nullopt}});
    const auto expected = c.expected_home.transform(
        [](const std::string& home) { return std::filesystem::path(home) / ".tintorel" / "codex-launch.log"; });
    EXPECT_EQ(launch::fallback_launch_log_path(), expected) << "HOME=" << c.home.value_or("(unset)");
  }
}

TEST(LaunchLog, HeaderNamesTimePortAndExecutable) {
  const std::string header = launch::launch_header(9335, "/opt/Codex/Codex");
  const std::string_view before = "\n--- launch unix:", after = " port=9335 exe=/opt/Codex/Codex ---\n";
  // Must stop here on a mismatch: the length computed below relies on both ends being present.
  ASSERT_TRUE(header.starts_with(before) && header.ends_with(after)) << header;
  const std::string seconds = header.substr(before.size(), header.size() - before.size() - after.size());
  // The time differs on each run, so only its form is checked: ten digits, as Unix time in seconds
  // has.
  EXPECT_EQ(seconds.size(), 10u) << header;
  EXPECT_EQ(seconds.find_first_not_of("0123456789"), std::string::npos) << header;
}

}  // namespace
}  // namespace tintorel
