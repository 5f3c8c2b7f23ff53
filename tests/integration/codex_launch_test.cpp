#include "codex_standin.hpp"
#include "child_process.hpp"
#include "launched_process.hpp"
#include "temp_dir.hpp"
#include "tintorel_binary.hpp"
#include "unused_port.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace tintorel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr std::string_view not_found =
    "Codex/ChatGPT app not found. Install the OpenAI Codex (ChatGPT) desktop app from the Microsoft Store or "
    "desktop installer, then try again.";

// The program with its own folders, a private copy of the stand-in as the Codex
// executable and a search path that adds a folder of this test's own.
struct LaunchFixture {
  testing::TempDir home;
  testing::TintorelBinary tintorel{home};
  std::filesystem::path codex = testing::copy_standin(home / "Codex app");
  std::filesystem::path bin = home / "bin";

  LaunchFixture() { std::filesystem::create_directories(bin); }

  std::map<std::string, std::string> environment() const {
    return {{"TINTOREL_CODEX_EXE", codex.string()}, {"PATH", bin.string() + ":" + std::getenv("PATH")}};
  }
  testing::ProcessResult run(const std::vector<std::string>& arguments) const {
    return tintorel.run(arguments, environment());
  }
  std::filesystem::path launch_log() const { return tintorel.app_data() / "codex-launch.log"; }
  std::string launch_log_text() const {
    return std::filesystem::exists(launch_log()) ? testing::read_file(launch_log()) : std::string();
  }
  // The stand-ins the program started, each stopped by its id when the result goes;
  // read right after every run that may start one.
  std::vector<std::unique_ptr<testing::LaunchedProcess>> launched() const {
    std::vector<std::unique_ptr<testing::LaunchedProcess>> processes;
    for (const pid_t pid : testing::standin_pids(launch_log_text())) {
      processes.push_back(std::make_unique<testing::LaunchedProcess>(pid));
    }
    return processes;
  }
};

std::string set_port(std::uint16_t port) { return R"({"port":)" + std::to_string(port) + "}"; }

TEST(CodexLaunch, CodexAlreadyAnsweringIsLeftAlone) {
  LaunchFixture fixture;
  testing::CodexStandin standin(1, fixture.codex);

  const auto result = fixture.run({"invoke", "set_cdp_port", set_port(standin.port())});
  const auto launched = fixture.launched();  // ends what a fault would have started

  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_THAT(result.err, HasSubstr("Codex already exposing CDP on port " + std::to_string(standin.port())));
  EXPECT_TRUE(standin.running());
  EXPECT_FALSE(std::filesystem::exists(fixture.launch_log()));
}

// A Codex without the endpoint on the new port is stopped and started again with
// exactly the two switches; a command-line tool called codex is not touched.
TEST(CodexLaunch, SettingThePortRestartsCodexOnIt) {
  LaunchFixture fixture;
  testing::CodexStandin old_codex(1, fixture.codex);
  testing::write_file(fixture.bin / "codex", "#!/bin/sh\nsleep 600\n");
  std::filesystem::permissions(fixture.bin / "codex", std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  testing::ChildProcess codex_cli({(fixture.bin / "codex").string()}, fixture.home / "cli.log");
  const std::uint16_t port = testing::unused_port();

  const auto result = fixture.run({"invoke", "set_cdp_port", set_port(port)});
  const auto launched = fixture.launched();

  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_THAT(result.err, HasSubstr("restarting with remote debugging"));
  EXPECT_THAT(result.err, HasSubstr("Launched ChatGPT with --remote-debugging-port=" + std::to_string(port)));
  EXPECT_FALSE(old_codex.running());
  EXPECT_TRUE(codex_cli.running());
  ASSERT_EQ(launched.size(), 1u) << fixture.launch_log_text();
  EXPECT_THAT(launched[0]->command_line(),
              ElementsAre(fixture.codex.string(), (fixture.home / "Codex app/codex_standin.mjs").string(),
                          "--remote-debugging-address=127.0.0.1",
                          "--remote-debugging-port=" + std::to_string(port)));
  EXPECT_THAT(fixture.launch_log_text(), StartsWith("\n--- launch unix:"));
  EXPECT_THAT(fixture.launch_log_text(), HasSubstr(" port=" + std::to_string(port) + " exe=" + fixture.codex.string() +
                                                   " ---\ncodex-standin: DevTools on 127.0.0.1:"));

  const auto status = fixture.run({"status", "--json"});
  EXPECT_THAT(status.out, HasSubstr(R"("connected":true,"port":)" + std::to_string(port)));
}

TEST(CodexLaunch, CodexSubcommandStartsCodexAndReportsIt) {
  LaunchFixture fixture;
  const std::uint16_t port = testing::unused_port();
  testing::write_file(fixture.tintorel.app_data() / "settings.json", R"({"cdpPort": )" + std::to_string(port) + "}");

  const auto started = fixture.run({"codex", "--start"});
  const auto launched = fixture.launched();
  const auto report = fixture.run({"codex"});

  ASSERT_EQ(started.exit_code, 0) << started.err;
  EXPECT_EQ(started.out, "Making sure Codex answers on port " + std::to_string(port) +
                             "; starting it can take a while...\n"
                             "Launched ChatGPT with --remote-debugging-port=" + std::to_string(port) + "\n");
  EXPECT_EQ(launched.size(), 1u) << fixture.launch_log_text();
  EXPECT_EQ(report.exit_code, 0) << report.err;
  EXPECT_THAT(report.out, HasSubstr("Codex: " + fixture.codex.string() + "\nRunning: yes\n"));
  EXPECT_THAT(report.out, HasSubstr("DevTools on port " + std::to_string(port) + ": answers (1 page)\n"));
}

TEST(CodexLaunch, APortHeldByAnotherProgramStartsNothing) {
  LaunchFixture fixture;
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor holder(io, {boost::asio::ip::address_v4::loopback(), 0});
  const std::uint16_t port = holder.local_endpoint().port();
  testing::write_file(fixture.tintorel.app_data() / "settings.json", R"({"cdpPort": )" + std::to_string(port) + "}");

  const auto result = fixture.run({"codex", "--start"});
  const auto launched = fixture.launched();  // ends what a fault would have started

  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(result.err, HasSubstr("port " + std::to_string(port) + " is already in use by another process"));
  EXPECT_FALSE(std::filesystem::exists(fixture.launch_log()));
}

TEST(CodexLaunch, WithoutAnExecutableNothingIsStartedOrLogged) {
  LaunchFixture fixture;
  testing::write_file(fixture.bin / "codex", "#!/bin/sh\n");  // the command-line tool is not the app
  std::filesystem::permissions(fixture.bin / "codex", std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  const std::map<std::string, std::string> without_app = {{"TINTOREL_CODEX_EXE", (fixture.home / "missing").string()},
                                                          {"PATH", fixture.bin.string()}};

  const auto started = fixture.tintorel.run({"codex", "--start"}, without_app);
  const auto report = fixture.tintorel.run({"codex"}, without_app);
  const auto launched = fixture.launched();  // ends what a fault would have started

  EXPECT_EQ(started.exit_code, 1);
  EXPECT_THAT(started.err, HasSubstr(std::string(not_found) + "\n"));
  EXPECT_FALSE(std::filesystem::exists(fixture.launch_log()));
  EXPECT_THAT(report.out, HasSubstr("Codex: " + std::string(not_found) + "\nRunning: no\n"));
  EXPECT_THAT(report.out, Not(HasSubstr("answers (")));
}

}  // namespace
}  // namespace tintorel
