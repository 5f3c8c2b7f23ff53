#include "cdp/target_list.hpp"
#include "cdp_monitor/status_monitor.hpp"
#include "cdp_monitor/status_probe.hpp"
#include "cdp_monitor/theme_follower.hpp"
#include "inject/injection_engine.hpp"
#include "inject/script_templates.hpp"
#include "inject/theme_payload.hpp"
#include "package/theme_package.hpp"
#include "state/settings_store.hpp"
#include "library/builtin_themes_dir.hpp"
#include "library/local_themes.hpp"

#include "codex_standin.hpp"
#include "eventually.hpp"
#include "fault_peer.hpp"
#include "log_capture.hpp"
#include "recording_shell.hpp"
#include "run_task.hpp"
#include "theme_fixture.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

namespace tintorel::app {
namespace {

using namespace std::chrono_literals;
using tintorel::testing::eventually;
using testing::run_task;

constexpr std::chrono::milliseconds budget = 120s;
// A slow step of a flow, long enough for the follower to come round twice meanwhile.
constexpr std::chrono::milliseconds slow_step = 2 * monitor_period + 1s;

class ThemeFollowerTest : public ::testing::Test {
 protected:
  // The monitor and the follower run for the life of the program: stop them first.
  void TearDown() override { runtime.shutdown(); }

  void follow(std::uint16_t port) {
    run_task(runtime, follower.follow(context, run_task(runtime, probe_status(port))));
  }
  void apply_setting(std::optional<std::string> theme_id) {
    ASSERT_TRUE(context.settings.save({.cdp_port = 9335, .applied_theme_id = std::move(theme_id)}));
  }
  void start_monitor(std::uint16_t port) {
    context.monitor.change_port(port);
    boost::asio::co_spawn(runtime.executor(), run_status_monitor(context), boost::asio::detached);
  }

  inject::RenderedTheme rendered(const std::string& theme_id) {
    const auto row = find_local_theme(context.paths, builtin_themes_dir(), theme_id, context.summaries);
    if (!row) throw std::runtime_error("no built-in theme " + theme_id);
    const auto package = package::load_theme_package(row->location);
    if (!package) throw std::runtime_error(package.error());
    auto theme = inject::render_theme(*package);
    if (!theme) throw std::runtime_error(theme.error());
    return *theme;
  }

  // What the apply flow (applying `theme_id`) or the restore flow (no theme) does to
  // Codex's pages and the record, holding the theme-change lock throughout. Between the
  // two, a slow step takes `pause`, and meanwhile the page `lost` (if any) loses its
  // session, as a page that turned up during the flow has none.
  Task<Result<void>> change_theme_as_a_flow(std::optional<std::string> theme_id, std::chrono::milliseconds pause,
                                            std::optional<std::string> lost = std::nullopt) {
    auto held = co_await context.theme_change.lock();
    const std::uint16_t port = context.monitor.port();
    if (theme_id) {
      auto theme = rendered(*theme_id);
      auto injected = co_await inject::inject_theme(context.early_scripts, port, budget, theme.payload, theme.record);
      if (!injected) co_return std::unexpected(injected.error());
    } else {
      auto removed = co_await inject::remove_injected_theme(context.early_scripts, port, budget);
      if (!removed) co_return std::unexpected(removed.error());
    }
    if (auto entry = lost ? context.early_scripts.take(*lost) : std::nullopt) co_await entry->session->close();
    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, pause);
    co_await timer.async_wait(boost::asio::use_awaitable);
    co_return context.settings.save({.cdp_port = port, .applied_theme_id = theme_id});
  }

  // Returns once the follower's pass that waited for a flow is over: the lock goes to
  // waiting tasks in turn, so it comes here after that pass.
  void after_the_followers_turn() { run_task(runtime, take_a_turn()); }
  Task<void> take_a_turn() { auto held = co_await context.theme_change.lock(); }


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

TEST_F(ThemeFollowerTest, APageThemedButNotHeldWaitsBeforeTheNextTry) {
  // The page runs the theme and verifies, but cannot register its early script.
  apply_setting("midnight-ink");
  testing::FaultPeer peer;
  peer.set_list(std::vector<cdp::CdpTarget>{peer.target()});
  peer.set_script([](const boost::json::object& command) -> std::vector<testing::FaultPeer::Step> {
    const auto id = command.at("id").to_number<std::uint64_t>();
    if (command.at("method").as_string() == "Page.addScriptToEvaluateOnNewDocument") {
      return {testing::FaultPeer::text(R"({"id":)" + std::to_string(id) + R"(,"error":{"code":-32000,"message":"no"}})")};
    }
    const auto expression = command.at("params").at("expression").as_string();
    const bool probe = expression.find("compatible:") != boost::json::string::npos;
    const boost::json::object value{{probe ? "compatible" : "pass", true}};
    return {testing::FaultPeer::reply(id, boost::json::object{{"result", {{"type", "object"}, {"value", value}}}})};
  });
  const auto registrations = [&peer] {
    return std::ranges::count_if(peer.commands(), [](const boost::json::object& command) {
      return command.at("method").as_string() == "Page.addScriptToEvaluateOnNewDocument";
    });
  };
  testing::LogCapture logs("tintorel_app_lib::cdp_monitor=warn");
  follow(peer.port());
  EXPECT_EQ(registrations(), 1);
  follow(peer.port());
  EXPECT_EQ(registrations(), 1) << "not injected again at the next pass";
  EXPECT_NE(logs.text().find("theme midnight-ink is in page fault but not kept for its reloads (trying again in 30 s)"),
            std::string::npos)
      << logs.text();
}

TEST_F(ThemeFollowerTest, TheMonitorKeepsReportingWhileTheFollowerWaitsOnAStalledPage) {
  apply_setting("midnight-ink");
  testing::FaultPeer peer;
  peer.set_list(std::vector<cdp::CdpTarget>{peer.target()});
  // The page takes its session and then answers nothing.
  peer.set_script([](const boost::json::object&) { return std::vector<testing::FaultPeer::Step>{}; });
  start_monitor(peer.port());
  ASSERT_TRUE(eventually([&peer] {
    const auto commands = peer.commands();
    return std::ranges::any_of(commands, [](const auto& command) { return command.at("method").as_string() == "Runtime.evaluate"; });
  })) << "the follower reaches the page";
  const std::size_t before = shell.events().size();
  EXPECT_TRUE(eventually([&] { return shell.events().size() >= before + 2; }, 3 * monitor_period + 2s))
      << "a status every 2 s while the follower waits";
}

TEST_F(ThemeFollowerTest, AfterARestoreNoPageIsThemedAgain) {
  testing::CodexStandin standin(2);
  start_monitor(standin.port());
  ASSERT_TRUE(run_task(runtime, change_theme_as_a_flow("midnight-ink", 0ms)));
  // The follower is at work: a page that loses its session gets the theme back.
  const auto themed = context.early_scripts.target_ids();
  ASSERT_EQ(themed.size(), 2u);
  auto lost = context.early_scripts.take(themed[0]);
  run_task(runtime, lost->session->close());
  ASSERT_TRUE(eventually([&] { return context.early_scripts.target_ids() == themed; }));

  // The pages are clean long before the record is cleared.
  const auto restored = run_task(runtime, change_theme_as_a_flow(std::nullopt, slow_step));
  ASSERT_TRUE(restored) << restored.error();
  after_the_followers_turn();
  EXPECT_TRUE(context.early_scripts.target_ids().empty());
  auto targets = run_task(runtime, cdp::list_codex_targets(standin.port(), 10s));
  ASSERT_TRUE(targets) << targets.error();
  for (const cdp::CdpTarget& target : *targets) {
    testing::PageProbe page(runtime, target);
    EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array()) << target.id;
  }
}

TEST_F(ThemeFollowerTest, AfterAnApplyEveryPageShowsTheNewTheme) {
  testing::CodexStandin standin(2);
  start_monitor(standin.port());
  ASSERT_TRUE(run_task(runtime, change_theme_as_a_flow("midnight-ink", 0ms)));
  const auto themed = context.early_scripts.target_ids();
  ASSERT_EQ(themed.size(), 2u);

  // A page turns up without a theme while the new one is being applied, before the
  // record names it.
  const auto applied = run_task(runtime, change_theme_as_a_flow("paper-lantern", slow_step, themed[0]));
  ASSERT_TRUE(applied) << applied.error();
  ASSERT_TRUE(eventually([&] { return context.early_scripts.target_ids() == themed; })) << "the follower themes the page";
  const std::string verify = inject::render_verify(rendered("paper-lantern").record);
  auto targets = run_task(runtime, cdp::list_codex_targets(standin.port(), 10s));
  ASSERT_TRUE(targets) << targets.error();
  for (const cdp::CdpTarget& target : *targets) {
    testing::PageProbe page(runtime, target);
    EXPECT_EQ(page.eval(verify).at("pass"), true) << target.id;
  }
}

}  // namespace
}  // namespace tintorel::app
