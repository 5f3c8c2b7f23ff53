#include "state/app_paths.hpp"
#include "state/single_instance.hpp"

#include "background_entry_reads.hpp"
#include "eventually.hpp"
#include "program_run.hpp"
#include "scoped_env.hpp"
#include "temp_dir.hpp"

#include <boost/json/parse.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <mutex>
#include <random>

namespace tintorel::testing {
namespace {

using ::testing::HasSubstr;

// tintorel.exe as a user runs it, with its application data in a profile of its own
// (APPDATA and LOCALAPPDATA, which the known folders follow), beside its packed
// built-in themes.
class WindowsProgram : public ::testing::Test {
 protected:
  WindowsProgram()
      : env_({{"APPDATA", (profile_ / "Roaming").string()}, {"LOCALAPPDATA", (profile_ / "Local").string()}}) {}

  ProgramRun tintorel(const std::vector<std::string>& arguments, const std::string& input = "") {
    return run_program(TINTOREL_WINDOWS_PROGRAM, arguments, input);
  }

  // `tintorel agent` left running, once it holds the agent's role.
  std::unique_ptr<StartedProgram> started_agent() {
    auto agent = std::make_unique<StartedProgram>(TINTOREL_WINDOWS_PROGRAM, std::vector<std::string>{"agent"},
                                                  profile_ / "agent-output.txt");
    EXPECT_TRUE(eventually([&] { return app::instance_running(paths_, app::InstanceRole::agent); }))
        << read_file(profile_ / "agent-output.txt");
    return agent;
  }

  TempDir profile_;
  ScopedEnv env_;
  // The program's folders as it finds them in this environment.
  const app::AppPaths paths_ = app::AppPaths::from_system();
};

// Without arguments it opens the window: tests/windows/window checks that in-process.
TEST_F(WindowsProgram, Help) {
  const auto help = tintorel({"--help"});
  EXPECT_EQ(help.exit_code, 0u) << help.errors;
  EXPECT_THAT(help.output, HasSubstr("tintorel list [--json]"));
}

TEST_F(WindowsProgram, ListsTheBuiltInThemesAndInstallsAndDeletesOne) {
  const auto listed = tintorel({"list", "--json"});
  ASSERT_EQ(listed.exit_code, 0u) << listed.errors;
  std::vector<std::string> built_in;
  const boost::json::value rows = boost::json::parse(listed.output);
  for (const auto& row : rows.as_array()) {
    if (row.at("source") == "builtin") built_in.emplace_back(row.at("id").as_string());
  }
  EXPECT_THAT(built_in, ::testing::UnorderedElementsAre("midnight-ink", "mint-morning", "paper-lantern"));

  // A theme folder packed, installed, listed and deleted.
  const auto packed = profile_ / "ink-copy.tintorel";
  const auto pack = tintorel({"pack", std::string(TINTOREL_SOURCE_DIR) + "/themes/midnight-ink", "-o", packed.string()});
  ASSERT_EQ(pack.exit_code, 0u) << pack.errors;
  const auto installed = tintorel({"install", packed.string()});
  ASSERT_EQ(installed.exit_code, 0u) << installed.errors;
  EXPECT_THAT(tintorel({"list", "--json"}).output, HasSubstr("\"source\":\"installed\""));
  const auto deleted = tintorel({"delete", "midnight-ink"});
  EXPECT_EQ(deleted.exit_code, 0u) << deleted.errors;
  EXPECT_THAT(tintorel({"list", "--json"}).output, ::testing::Not(HasSubstr("\"source\":\"installed\"")));
  EXPECT_NE(tintorel({"delete", "midnight-ink"}).exit_code, 0u) << "a built-in theme is not deleted";
}

// Packing again over the package of an earlier run replaces it in place.
TEST_F(WindowsProgram, PackReplacesAnEarlierPackage) {
  const auto packed = profile_ / "lantern.tintorel";
  const std::string folder = std::string(TINTOREL_SOURCE_DIR) + "/themes/paper-lantern";
  ASSERT_EQ(tintorel({"pack", folder, "-o", packed.string()}).exit_code, 0u);
  const std::string first = read_file(packed);
  write_file(packed, "an older package");
  const auto again = tintorel({"pack", folder, "-o", packed.string()});
  ASSERT_EQ(again.exit_code, 0u) << again.errors;
  EXPECT_EQ(read_file(packed), first);
}

TEST_F(WindowsProgram, ThePortIsShownSetAndKept) {
  const auto shown = tintorel({"invoke", "get_cdp_port"});
  ASSERT_EQ(shown.exit_code, 0u) << shown.errors;
  EXPECT_EQ(boost::json::parse(shown.output), boost::json::parse("9335"));
  const auto set = tintorel({"port", "9333"});
  ASSERT_EQ(set.exit_code, 0u) << set.errors;
  EXPECT_EQ(boost::json::parse(tintorel({"invoke", "get_cdp_port"}).output), boost::json::parse("9333"));
  EXPECT_EQ(boost::json::parse(tintorel({"port"}).output), boost::json::parse("9333"));
  EXPECT_NE(tintorel({"port", "80"}).exit_code, 0u);
}

// The background mode's switches as the page sets them: the login entry starts this
// very program's agent, the menu entry the Codex it finds on the port in force, and the
// doctor finds both; switched off, both go.
TEST_F(WindowsProgram, BackgroundEntriesFollowTheSwitches) {
  const KeptBackgroundEntries kept;
  const auto codex = profile_ / "Codex App" / "Codex.exe";
  write_file(codex, "MZ");
  const ScopedEnv codex_env({{"TINTOREL_CODEX_EXE", codex.string()}});

  const auto on = tintorel({"invoke", "set_background_settings",
                            R"({"keep_themed_when_closed": true, "start_codex_themed": true})"});
  ASSERT_EQ(on.exit_code, 0u) << on.errors;
  EXPECT_EQ(boost::json::parse(on.output).at("startCodexThemed"), true);
  const auto value = login_value();
  ASSERT_TRUE(value);
  const auto words = command_words(*value);
  ASSERT_EQ(words.size(), 2u) << std::filesystem::path(*value);
  EXPECT_TRUE(std::filesystem::equivalent(words[0], TINTOREL_WINDOWS_PROGRAM)) << std::filesystem::path(words[0]);
  EXPECT_EQ(words[1], L"agent");
  const auto shortcut = read_shortcut(themed_shortcut_file());
  EXPECT_TRUE(std::filesystem::equivalent(shortcut.target, codex)) << shortcut.target;
  EXPECT_THAT(shortcut.arguments, ::testing::Contains(L"--remote-debugging-port=9335"));
  // The doctor tells where they are.
  const auto doctor = tintorel({"doctor", "--json"});
  ASSERT_EQ(doctor.exit_code, 0u) << doctor.errors;
  const boost::json::value background = boost::json::parse(doctor.output).at("background");
  EXPECT_EQ(background.at("loginEntry").at("exists"), true);
  EXPECT_THAT(std::string(background.at("loginEntry").at("path").as_string()), HasSubstr("CurrentVersion\\Run"));
  EXPECT_EQ(background.at("launcher").at("exists"), true);
  EXPECT_EQ(std::filesystem::path(std::string(background.at("launcher").at("path").as_string())), themed_shortcut_file());

  const auto off = tintorel({"invoke", "set_background_settings",
                             R"({"keep_themed_when_closed": false, "start_codex_themed": false})"});
  ASSERT_EQ(off.exit_code, 0u) << off.errors;
  EXPECT_EQ(boost::json::parse(off.output).at("keepThemedWhenClosed"), false);
  EXPECT_FALSE(login_value());
  EXPECT_FALSE(std::filesystem::exists(themed_shortcut_file()));
}

// A second start finds the user's window open (here the test holds its role) and asks
// it to come forward instead of opening another.
TEST_F(WindowsProgram, ASecondStartBringsTheOpenWindowForward) {
  Runtime runtime;
  std::mutex mutex;
  std::vector<std::string> requests;
  const auto window = app::SingleInstance::claim(runtime, paths_, app::InstanceRole::window,
                                                 [&](std::string_view request) {
                                                   std::lock_guard lock(mutex);
                                                   requests.emplace_back(request);
                                                 });
  ASSERT_TRUE(window && window->has_value()) << (window ? "" : window.error());

  const auto second = tintorel({});
  EXPECT_EQ(second.exit_code, 0u) << second.errors;
  EXPECT_THAT(second.output, HasSubstr("its window was brought forward"));
  EXPECT_TRUE(eventually([&] {
    std::lock_guard lock(mutex);
    return requests == std::vector<std::string>{std::string(app::present_request)};
  }));
  runtime.shutdown();
}

// One agent per user: a second one leaves it be, and `agent --stop` ends it.
TEST_F(WindowsProgram, OneAgentRunsAtATimeAndEndsWhenAskedTo) {
  const auto agent = started_agent();
  const auto second = tintorel({"agent"});
  EXPECT_EQ(second.exit_code, 0u) << second.errors;
  EXPECT_THAT(second.output, HasSubstr("already running"));

  const auto stop = tintorel({"agent", "--stop"});
  EXPECT_EQ(stop.exit_code, 0u) << stop.errors;
  EXPECT_THAT(stop.output, HasSubstr("Tintorel's agent has stopped."));
  EXPECT_EQ(agent->wait(std::chrono::seconds(10)), 0u) << read_file(profile_ / "agent-output.txt");
  EXPECT_FALSE(app::instance_running(paths_, app::InstanceRole::agent));
  EXPECT_THAT(tintorel({"agent", "--stop"}).output, HasSubstr("not running"));
}

// The system lets go of an agent's role however it ends: a later one can claim it.
TEST_F(WindowsProgram, AKilledAgentLeavesItsRoleFree) {
  const auto agent = started_agent();
  Runtime runtime;
  const auto taken = app::SingleInstance::claim(runtime, paths_, app::InstanceRole::agent, [](std::string_view) {});
  ASSERT_TRUE(taken);
  EXPECT_FALSE(taken->has_value()) << "the running agent holds the role";

  agent->kill();
  EXPECT_TRUE(eventually([&] { return !app::instance_running(paths_, app::InstanceRole::agent); }));
  const auto claimed = app::SingleInstance::claim(runtime, paths_, app::InstanceRole::agent, [](std::string_view) {});
  ASSERT_TRUE(claimed) << claimed.error();
  EXPECT_TRUE(claimed->has_value());
  runtime.shutdown();
}

}  // namespace
}  // namespace tintorel::testing
