#include "cdp/target_list.hpp"
#include "library/builtin_themes_dir.hpp"

#include "child_process.hpp"
#include "codex_standin.hpp"
#include "fault_peer.hpp"
#include "run_task.hpp"
#include "theme_fixture.hpp"
#include "tintorel_binary.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <thread>

namespace tintorel {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using testing::PageProbe;
using testing::run_task;

const std::string package_path = (*app::builtin_themes_dir() / "midnight-ink.tintorel").string();
// The style element is tested first, so on a page without it the expression is false before it
// touches window.__TINTOREL__, which may not exist there.
constexpr const char* themed = "!!document.getElementById('tintorel-theme-style-codex') && "
                               "window.__TINTOREL__.hosts.codex.themeId === 'midnight-ink'";

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto listed = run_task(runtime, cdp::list_codex_targets(standin.port(), 10s));
    // A fatal failure in SetUp keeps the test body from running, so the tests may index targets
    // without checking the listing again.
    ASSERT_TRUE(listed) << listed.error();
    targets = *listed;
  }

  testing::CodexStandin standin{2};
  Runtime runtime;
  std::vector<cdp::CdpTarget> targets;
  testing::TempDir home;
  testing::TintorelBinary tintorel{home};
  std::string port = std::to_string(standin.port());
};

TEST_F(PreviewTest, OnceThemesEveryPageAndOffTakesItOutWithoutTouchingSettings) {
  auto result = tintorel.run({"preview", package_path, "--port", port, "--once"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  for (const auto& target : targets) EXPECT_THAT(result.out, HasSubstr(target.id + " " + target.url + ": verified\n"));
  PageProbe page(runtime, targets[0]);
  EXPECT_EQ(page.eval(themed), true);

  // A new process that shares no state with the first run: it has only the port to find the themed
  // pages by.
  result = tintorel.run({"preview", "--off", "--port", port});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr(targets[1].id + " " + targets[1].url + ": restored\n"));
  EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array());
  EXPECT_FALSE(std::filesystem::exists(tintorel.app_data() / "settings.json"));
}

TEST_F(PreviewTest, StaysAttachedThroughReloadsUntilInterrupted) {
  testing::ChildProcess preview({TINTOREL_BINARY, "preview", package_path, "--port", port}, home / "preview.log");
  PageProbe page(runtime, targets[0]);
  ASSERT_TRUE(page.wait_until(themed, 30s)) << testing::read_file(home / "preview.log");
  // The theme can be in the first page while the command is still busy with the second. Waiting up
  // to 30 s (600 times 50 ms) for the Ctrl-C hint makes sure the reload meets a command that is
  // holding its sessions.
  for (int i = 0; i < 600 && testing::read_file(home / "preview.log").find("Ctrl-C") == std::string::npos; ++i) {
    std::this_thread::sleep_for(50ms);
  }
  page.reload();
  EXPECT_TRUE(page.wait_until(themed)) << "the held session keeps the theme through a reload";

  EXPECT_EQ(preview.stop(), 0) << testing::read_file(home / "preview.log");
  EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array());
  page.reload();
  EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array());
}

// The theme goes in page by page, so an interrupt while the first page is themed comes
// before the run has ended.
TEST_F(PreviewTest, AnInterruptWhileInjectingTakesTheThemeOutEvenWithOnce) {
  testing::ChildProcess preview({TINTOREL_BINARY, "preview", package_path, "--port", port, "--once"},
                                home / "preview.log");
  const std::string first_registered = "registered early inject script on " + targets[0].id;
  for (int i = 0; i < 600 && testing::read_file(home / "preview.log").find(first_registered) == std::string::npos; ++i) {
    std::this_thread::sleep_for(20ms);
  }
  // If the wait above ran out, the test ends here instead of sending the signal at some other
  // moment of the run.
  ASSERT_THAT(testing::read_file(home / "preview.log"), HasSubstr(first_registered));
  ::kill(preview.pid(), SIGINT);
  // Gives the interrupt up to 30 s to end the process by itself. Calling stop at once would mix
  // its own way of ending the process with the signal under test.
  for (int i = 0; i < 1500 && preview.running(); ++i) std::this_thread::sleep_for(20ms);
  ASSERT_FALSE(preview.running()) << testing::read_file(home / "preview.log");
  EXPECT_EQ(preview.stop(), 0) << testing::read_file(home / "preview.log");

  // Every page is checked, since the interrupt may have come when only some of them were themed.
  for (const auto& target : targets) {
    PageProbe page(runtime, target);
    EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array()) << target.id;
    page.reload();
    EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array()) << target.id;
  }
}

TEST_F(PreviewTest, AFailedPreviewLeavesNoPageThemed) {
  // A Codex with one page that can be themed and one that refuses its session.
  testing::FaultPeer peer;
  peer.refuse_websocket();
  peer.set_list(std::vector<cdp::CdpTarget>{targets[0], peer.target()});

  const auto result = tintorel.run({"preview", package_path, "--port", std::to_string(peer.port()), "--once"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(result.err, HasSubstr("theme apply failed: "));
  PageProbe page(runtime, targets[0]);
  EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array());
  page.reload();
  EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array());
}

TEST(PreviewCommandLine, RefusesBadUsageAndBadPackages) {
  testing::TempDir home;
  testing::TintorelBinary tintorel(home);
  // In order: no package, two packages, a package along with --off, a port that isn't a number,
  // and --off along with --once.
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"preview"}, {"preview", "a", "b"}, {"preview", "--off", "a"}, {"preview", "a", "--port", "x"},
           {"preview", "--off", "--once"}}) {
    EXPECT_EQ(tintorel.run(words).exit_code, 2) << words.back();
  }
  testing::write_file(home / "broken.tintorel", "{}");
  const auto broken = tintorel.run({"preview", (home / "broken.tintorel").string(), "--once"});
  // Exit code 1 marks a run that failed, as opposed to 2 for a command line that was refused.
  EXPECT_EQ(broken.exit_code, 1);
  EXPECT_THAT(broken.err, HasSubstr("missing field `format`"));
}

}  // namespace
}  // namespace tintorel
