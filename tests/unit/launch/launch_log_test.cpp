#include "launch/launch_log.hpp"

#include "scoped_env.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace tintorel {
namespace {

// Never a shared folder such as the temporary one: without a home, no launch log.
TEST(LaunchLog, FallsBackToHomeThenUserProfileThenNowhere) {
  struct Case {
    std::optional<std::string> home, user_profile;
    std::optional<std::filesystem::path> expected;
  };
  const Case cases[] = {
      {"/home/ann", "/profiles/ann", "/home/ann/.tintorel/codex-launch.log"},
      {std::nullopt, "/profiles/ann", "/profiles/ann/.tintorel/codex-launch.log"},
      {"", std::nullopt, std::nullopt},
      {std::nullopt, "", std::nullopt},
  };
  for (const auto& c : cases) {
    testing::ScopedEnv env({{"HOME", c.home}, {"USERPROFILE", c.user_profile}});
    EXPECT_EQ(launch::fallback_launch_log_path(), c.expected) << "HOME=" << c.home.value_or("(unset)");
  }
}

TEST(LaunchLog, HeaderNamesTimePortAndExecutable) {
  EXPECT_THAT(launch::launch_header(9335, "/opt/Codex/Codex"),
              ::testing::MatchesRegex("\n--- launch unix:[0-9]{10} port=9335 exe=/opt/Codex/Codex ---\n"));
}

}  // namespace
}  // namespace tintorel
