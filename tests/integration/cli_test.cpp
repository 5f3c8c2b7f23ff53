/*
 * Runs the program as a user would from a shell and checks its exit status, its output and the
 * files it leaves. Each run is a new process, so a setting made by one reaches the next through
 * the files in the test's temporary home, and the order of runs within a test matters. Exit status
 * 1 means that a command ran and failed, 2 that the command line or its arguments were refused.
 */
#include "tintorel_binary.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tintorel::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class CliTest : public ::testing::Test {
 protected:
  TempDir home;
  TintorelBinary tintorel{home};
};

TEST_F(CliTest, PortCommandsRoundTripThroughSettings) {
  auto result = tintorel.run({"invoke", "get_cdp_port"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "9335\n");
  // Reading the port gives the default without writing it down, though the same run does create
  // the themes folder.
  EXPECT_FALSE(std::filesystem::exists(tintorel.app_data() / "settings.json"));
  EXPECT_TRUE(std::filesystem::is_directory(tintorel.local_data() / "themes"));

  result = tintorel.run({"invoke", "set_cdp_port", R"({"port":1023})"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err, HasSubstr("invalid port 1023 (use 1024\u201365535)\n"));

  // 1023 above is a number the command itself turns down, hence status 1. 65536 is one more than
  // 16 bits can hold and is refused as an argument, hence status 2 and a message naming the
  // argument and the command.
  result = tintorel.run({"invoke", "set_cdp_port", R"({"port":65536})"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_THAT(result.err, HasSubstr("`port`"));
  EXPECT_THAT(result.err, HasSubstr("`set_cdp_port`"));

  result = tintorel.run({"invoke", "set_cdp_port", R"({"port":1024})"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "1024\n");
  // What the run reports about Codex goes to standard error and does not make the command fail:
  // the port is saved and printed all the same.
  EXPECT_THAT(result.err, HasSubstr("ensure Codex on port 1024: "));
  // Compared as exact text: setting the port writes the other settings with their defaults too, in
  // this order and with no newline at the end.
  EXPECT_EQ(read_file(tintorel.app_data() / "settings.json"), "{\n  \"cdpPort\": 1024,\n  \"appliedThemeId\": null,\n  \"keepThemedWhenClosed\": true,\n"
            "  \"startCodexThemed\": false,\n  \"restartCodexToApply\": false\n}");

  result = tintorel.run({"port"});
  EXPECT_EQ(result.out, "1024\n");
  result = tintorel.run({"port", "2048"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(tintorel.run({"invoke", "get_cdp_port"}).out, "2048\n");
}

TEST_F(CliTest, ArgumentsComeFromTheLineStandardInputOrAFile) {
  write_file(home / "args.json", R"({"port": 3000})");
  auto result = tintorel.run({"invoke", "set_cdp_port", "@" + (home / "args.json").string()});
  EXPECT_EQ(result.out, "3000\n") << result.err;
  result = tintorel.run({"invoke", "set_cdp_port", "-"}, {}, R"({"port": 3001})");
  EXPECT_EQ(result.out, "3001\n") << result.err;
  // The port is the one the previous run saved. The answer comes before this new process has
  // looked for Codex, so it holds the starting state.
  result = tintorel.run({"invoke", "cdp_status"});
  EXPECT_EQ(result.out,
            "{\"connected\":false,\"port\":3001,\"targetCount\":0,\"targets\":[],\"message\":\"Starting CDP monitor\u2026\"}\n");
}

TEST_F(CliTest, BadCommandLinesExitWithUsageStatus) {
  // The JSON cases for get_cdp_port show that arguments are checked even for a command that is
  // given none elsewhere: broken JSON, a repeated key and an array are all refused. Each list
  // needs at least one word, because back() labels the failures.
  const std::vector<std::vector<std::string>> cases = {
      {"invoke"},
      {"invoke", "no_such_command"},
      {"invoke", "get_cdp_port", "{not json"},
      {"invoke", "get_cdp_port", R"({"a":1,"a":2})"},
      {"invoke", "get_cdp_port", "[1]"},
      {"invoke", "get_cdp_port", "@/nonexistent/args.json"},
      {"invoke", "set_cdp_port", "{}"},
      {"invoke", "set_cdp_port", R"({"port":"9335"})"},
      {"port", "nine"},
      {"frobnicate"},
  };
  for (const auto& arguments : cases) {
    const auto refused = tintorel.run(arguments);
    EXPECT_EQ(refused.exit_code, 2) << arguments.back() << "\n" << refused.err;
    EXPECT_EQ(refused.out, "") << arguments.back();
    EXPECT_FALSE(refused.err.empty()) << arguments.back();
  }
}

TEST_F(CliTest, ApplyOfAThemeNobodyHasFailsWithoutTouchingAnything) {
  const auto result = tintorel.run({"invoke", "apply_theme", R"({"theme_id":"nowhere"})"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(result.err, HasSubstr("theme `nowhere` is not installed and no theme_url was provided to download it"));
  // The failure comes before the theme is recorded as applied, so no settings file appears.
  EXPECT_FALSE(std::filesystem::exists(tintorel.app_data() / "settings.json"));
}

TEST_F(CliTest, HelpAndVersion) {
  EXPECT_EQ(tintorel.run({"--version"}).out, "tintorel 0.1.3\n");
  const auto help = tintorel.run({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_THAT(help.out, HasSubstr("tintorel invoke NAME [JSON]"));
  EXPECT_THAT(help.out, HasSubstr("retrieve_local_theme_list"));
}

TEST_F(CliTest, LogFilterComesFromTheEnvironment) {
  auto result = tintorel.run({"invoke", "get_cdp_port"}, {{"TINTOREL_LOG", "tintorel_app_lib=debug"}});
  EXPECT_EQ(result.out, "9335\n");
  EXPECT_THAT(result.err, HasSubstr("CDP port from settings: 9335"));
  EXPECT_THAT(result.err, HasSubstr("Tintorel starting filter=\"tintorel_app_lib=debug\" max_level=DEBUG debug_build="));

  // Without the variable the level is info, which hides the debug line seen above.
  result = tintorel.run({"invoke", "get_cdp_port"});
  EXPECT_THAT(result.err, Not(HasSubstr("CDP port from settings")));
  EXPECT_THAT(result.err, HasSubstr("Tintorel starting filter=\"info (default)\" max_level=INFO"));

  // An invalid item costs a warning, not the run: the command still answers on standard output.
  result = tintorel.run({"invoke", "get_cdp_port"}, {{"TINTOREL_LOG", "tintorel_app_lib=nonsense"}});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "9335\n");
  EXPECT_THAT(result.err, HasSubstr("ignoring invalid log filter item 'tintorel_app_lib=nonsense'"));

  EXPECT_THAT(read_file(tintorel.logs() / "tintorel.log"), HasSubstr("Tintorel starting"));
}

}  // namespace
}  // namespace tintorel::testing
