#include "cdp_monitor/status_probe.hpp"
#include "cdp_monitor/theme_follower.hpp"
#include "state/settings_store.hpp"

#include "codex_standin.hpp"
#include "fault_peer.hpp"
#include "log_capture.hpp"
#include "recording_shell.hpp"
#include "run_task.hpp"
#include "theme_fixture.hpp"

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

namespace tintorel::app {
namespace {

using namespace std::chrono_literals;
using testing::run_task;

class ThemeFollowerTest : public ::testing::Test {
 protected:
  void follow(std::uint16_t port) {
    run_task(runtime, follower.follow(context, run_task(runtime, probe_status(port))));
  }
  void apply_setting(std::optional<std::string> theme_id) {
    ASSERT_TRUE(context.settings.save({.cdp_port = 9335, .applied_theme_id = std::move(theme_id)}));
  }

  testing::TempDir root;
  Runtime runtime;
  testing::RecordingShell shell;
  testing::ScriptedLauncher launcher{std::string("unused")};
  AppContext context{runtime, shell, launcher, AppPaths::inside(root.path()), default_cdp_port};
  ThemeFollower follower;
};

TEST_F(ThemeFollowerTest, TheAppliedThemeFollowsCodexIntoPagesWithoutIt) {
  testing::CodexStandin standin(2);
  follow(standin.port());
  EXPECT_TRUE(context.early_scripts.target_ids().empty()) << "no theme applied: nothing to follow";

  apply_setting("midnight-ink");
  follow(standin.port());
  const auto themed = context.early_scripts.target_ids();
  ASSERT_EQ(themed.size(), 2u);

  // One page loses its session, as a page of a restarted Codex has none: the next
  // probe themes it again, and only it.
  testing::LogCapture logs("tintorel_app_lib::cdp_monitor=info,tintorel_core::inject=info");
  auto lost = context.early_scripts.take(themed[0]);
  run_task(runtime, lost->session->close());
  follow(standin.port());
  EXPECT_EQ(context.early_scripts.target_ids(), themed);
  EXPECT_NE(logs.text().find("theme midnight-ink@1 follows Codex into 1 new page(s)"), std::string::npos) << logs.text();
  EXPECT_NE(logs.text().find("theme inject verified on " + themed[0]), std::string::npos) << logs.text();
  EXPECT_EQ(logs.text().find("on " + themed[1]), std::string::npos) << "the themed page is left alone";
}

TEST_F(ThemeFollowerTest, APageThatCannotBeThemedWaitsBeforeTheNextTry) {
  apply_setting("midnight-ink");
  testing::FaultPeer peer;
  peer.refuse_websocket();
  peer.set_list(std::vector<cdp::CdpTarget>{peer.target()});
  testing::LogCapture logs("tintorel_app_lib::cdp_monitor=warn");
  follow(peer.port());
  follow(peer.port());
  const std::string text = logs.text();
  const std::string warning = "theme midnight-ink could not follow Codex into a new page (trying again in 30 s)";
  EXPECT_NE(text.find(warning), std::string::npos) << text;
  EXPECT_EQ(text.find(warning), text.rfind(warning)) << "tried once, not at every probe";
}

}  // namespace
}  // namespace tintorel::app
