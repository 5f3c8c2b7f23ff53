// The update flow inside the program: its log trail when the client cannot be made or
// the release server cannot be reached, and the status monitor starting only after it.

#include "startup/startup.hpp"
#include "update/update_flow.hpp"

#include "eventually.hpp"
#include "log_capture.hpp"
#include "minisign_key.hpp"
#include "recording_shell.hpp"
#include "run_task.hpp"
#include "temp_dir.hpp"
#include "unused_port.hpp"

#include "crypto/base64.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>

namespace tintorel::app {
namespace {

using namespace std::chrono_literals;

// An address on this machine at an unused port: the connection fails without any outside network
// being involved.
std::string unreachable_endpoint() {
  return "https://127.0.0.1:" + std::to_string(testing::unused_port()) + "/application/release/latest.json";
}

class UpdateFlow : public ::testing::Test {
 protected:
  testing::TempDir root;
  // Declared after root, because the key is made in that folder.
  std::string public_key = testing::MinisignKey(root.path()).configured();
};

// Each case spoils one setting: no endpoint, no key, then a key that decodes from base64 but is
// not a usable key. The outcome is failed each time.
TEST_F(UpdateFlow, AClientThatCannotBeMadeEndsTheFlowWithOneWarning) {
  const struct {
    UpdateSettings settings;
    std::string reason;
  } cases[] = {
      {{{}, public_key, "0.1.3"}, "this build has no update server configured"},
      {{{unreachable_endpoint()}, "", "0.1.3"}, "this build has no update signing key"},
      {{{unreachable_endpoint()}, crypto::base64_encode("untrusted comment: x\nnot a key\n"), "0.1.3"},
       "the update signing key of this build is unusable: "},
  };
  for (const auto& c : cases) {
    // A new capture for each case, so the text holds that case's lines alone.
    testing::LogCapture capture("info");
    Runtime runtime;
    http::Progress no_bar;
    UpdateSettings settings = c.settings;
    EXPECT_EQ(testing::run_task(runtime, run_update_flow(runtime, std::move(settings), std::move(no_bar))),
              UpdateOutcome::failed);
    const std::string expected = "info tintorel_app_lib: updater: checking for updates…\n"
                                 "warning tintorel_app_lib: updater: failed to create updater client: " + c.reason;
    // The last reason ends in a colon and goes on with details, so only the start is compared. The
    // count of two line ends then proves that nothing follows the warning.
    EXPECT_TRUE(capture.text().starts_with(expected)) << capture.text();
    EXPECT_EQ(std::ranges::count(capture.text(), '\n'), 2) << capture.text();
  }
}

TEST_F(UpdateFlow, WithoutNetworkOneWarningThenTheStatusMonitorStarts) {
  testing::LogCapture capture("info");
  Runtime runtime;
  testing::RecordingShell shell;
  testing::ScriptedLauncher launcher{std::unexpected(std::string("unused"))};
  AppContext context{runtime, shell, launcher, AppPaths::inside(root.path()), testing::unused_port()};
  // The status already has its starting message before any background work has begun.
  EXPECT_EQ(context.monitor.status().message, "Starting CDP monitor…");

  start_background_work(context, {{unreachable_endpoint()}, public_key, "0.1.3"});
  // The monitor's first probe is its sign of life; by then the flow has ended.
  testing::eventually([&] { return !shell.events().empty(); }, 15s);
  // Copied before the shutdown, so that nothing logged while stopping can get into the comparison.
  const std::string log = capture.text();
  runtime.shutdown();

  ASSERT_FALSE(shell.events().empty());
  EXPECT_EQ(shell.events().front().name, "cdp-status");
  const std::regex trail("info tintorel_app_lib: updater: checking for updates…\n"
                         "warning tintorel_app_lib: updater: check failed: [^\n]+\n"
                         "info tintorel_app_lib::cdp_monitor: CDP monitor started\n");
  // The whole log has to match, not a part of it. This proves the order, with the monitor's start
  // after the failed check, and rules out a second warning.
  EXPECT_TRUE(std::regex_match(log, trail)) << log;
}

}  // namespace
}  // namespace tintorel::app
