#include "cdp/target_list.hpp"
#include "cdp_monitor/status_probe.hpp"
#include "cdp_monitor/theme_follower.hpp"
#include "commands/command_bridge.hpp"
#include "inject/inject_budget.hpp"
#include "inject/injection_engine.hpp"
#include "library/library_theme_payload.hpp"

#include "codex_standin.hpp"
#include "eventually.hpp"
#include "fault_peer.hpp"
#include "package_builder.hpp"
#include "recording_shell.hpp"
#include "run_task.hpp"
#include "scoped_env.hpp"
#include "scripted_server.hpp"
#include "temp_dir.hpp"
#include "unused_port.hpp"
#include "theme_fixture.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tintorel::app {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using testing::run_task;

// The id of the theme a page shows, or null.
constexpr const char* shown_theme_js =
    "document.getElementById('tintorel-theme-style-codex') ? window.__TINTOREL__.hosts.codex.themeId : null";

// A window's context on the Codex stand-in's port: tries go through the bridge as the
// page sends them, and the shell keeps the events the page would receive.
class ThemeTryTest : public ::testing::Test {
 protected:
  // Lists the pages once. The other helpers and tests go by this list, so a page's place in it
  // stays the same for a whole test. A failed listing ends the test before its body runs.
  void SetUp() override {
    auto listed = run_task(runtime, cdp::list_codex_targets(standin.port(), 10s));
    ASSERT_TRUE(listed) << listed.error();
    targets = *listed;
  }
  // Members are destroyed in reverse order, so the context, launcher and shell go before the
  // runtime. Shutting it down here happens while everything its work refers to still exists.
  void TearDown() override { runtime.shutdown(); }

  // Takes the arguments as JSON text, as a page would send them, and blocks until the command has
  // replied. Refusals and failures come back as the error value; text that is not JSON throws from
  // the parser instead.
  std::expected<boost::json::value, CommandError> call(std::string_view name, std::string_view arguments = "{}") {
    return run_task(runtime, invoke(context, std::string(name), boost::json::parse(arguments)));
  }

  // What every page shows: a theme's id, or null for the stock look (no trace left).
  std::vector<boost::json::value> shown() {
    std::vector<boost::json::value> themes;
    for (const cdp::CdpTarget& target : targets) {
      testing::PageProbe page(runtime, target);
      const auto theme = page.eval(shown_theme_js);
      if (theme.is_null()) {
        // A null id only says that the style element or its theme is not there. The page counts as
        // stock only if the search for other traces comes back empty too.
        EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array()) << target.id;
      }
      themes.push_back(theme);
    }
    return themes;
  }
  // The value shown() must equal when all pages agree: with two targets, "harbour" gives
  // ["harbour", "harbour"] and nullptr gives [null, null].
  std::vector<boost::json::value> everywhere(const boost::json::value& theme) {
    return std::vector<boost::json::value>(targets.size(), theme);
  }

  // The events of one name, in the order they were sent.
  std::vector<boost::json::value> events(std::string_view name) {
    std::vector<boost::json::value> payloads;
    for (const auto& event : shell.events()) {
      if (event.name == name) payloads.push_back(event.payload);
    }
    return payloads;
  }

  // The theme applied as the window keeps it: recorded, and in every page held by
  // this process.
  void have_applied(const std::string& theme_id) {
    // Both halves are needed: the setting names the theme to return to after a try, and the
    // injection below puts it in the pages and fills the context's early scripts.
    ASSERT_TRUE(context.settings.update([&](AppSettings& settings) { settings.applied_theme_id = theme_id; }));
    auto theme = render_library_theme(context.paths, context.summaries, theme_id);
    ASSERT_TRUE(theme) << theme.error();
    auto injected = run_task(runtime, inject::inject_theme(context.early_scripts, standin.port(), inject::inject_budget,
                                                          theme->payload, theme->record));
    ASSERT_TRUE(injected) << injected.error();
  }

  testing::TempDir home;
  testing::ScopedEnv environment{{{"HOME", home.path().string()}, {"USERPROFILE", std::nullopt}}};
  testing::CodexStandin standin{2};
  std::vector<cdp::CdpTarget> targets;
  Runtime runtime;
  testing::RecordingShell shell{true};
  testing::ScriptedLauncher launcher{std::string("Codex already exposing CDP")};
  AppContext context{runtime, shell, launcher, AppPaths::inside(home.path() / "tintorel"), standin.port()};
};

// Follows one try from start to stop. The theme is in the library, so theming the pages is the
// only step told, and the reply carries the default limit of 60 seconds.
TEST_F(ThemeTryTest, ATryShowsTheThemeUntilStoppedAndWritesNothing) {
  const auto tried = call("try_theme", R"({"theme_id":"midnight-ink"})");
  ASSERT_TRUE(tried) << tried.error().text;
  EXPECT_EQ(*tried, boost::json::parse(R"({"seconds":60})"));
  EXPECT_EQ(shown(), everywhere("midnight-ink"));
  EXPECT_EQ(events("work-step"), (std::vector<boost::json::value>{
                                     boost::json::parse(R"({"work":"try","step":"Theming Codex's pages\u2026"})")}));
  const auto reported = events("work-pages");
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].at("work"), "try");
  const auto& pages = reported[0].at("pages").as_array();
  ASSERT_EQ(pages.size(), targets.size());
  // Compared by index: the report lists the pages in the order of the target list.
  for (std::size_t i = 0; i < targets.size(); ++i) {
    EXPECT_EQ(pages[i], (boost::json::object{{"title", targets[i].title}, {"url", targets[i].url}, {"outcome", "verified"}}));
  }
  EXPECT_TRUE(events("try-ended").empty());

  EXPECT_EQ(call("stop_try"), boost::json::value(true));
  EXPECT_EQ(shown(), everywhere(nullptr));
  EXPECT_EQ(events("try-ended"), (std::vector<boost::json::value>{boost::json::parse(R"({"reason":"stopped"})")}));
  for (const auto& target : targets) {
    testing::PageProbe page(runtime, target);
    // Removing the theme from the open document is not enough. An early script still registered
    // would theme the page again on its next load, which only a reload brings out.
    page.reload();
    EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array()) << "no early script is left in " << target.id;
  }
  // Nothing runs now: stopping again is fine and tells nothing.
  EXPECT_EQ(call("stop_try"), boost::json::value(true));
  EXPECT_EQ(events("try-ended").size(), 1u);
  // A try is not an apply: no setting is recorded, no Codex folder appears in the home, and no
  // Codex is launched.
  EXPECT_FALSE(std::filesystem::exists(home.path() / "tintorel/app-data/settings.json"));
  EXPECT_FALSE(std::filesystem::exists(home.path() / ".codex"));
  EXPECT_TRUE(launcher.requested_ports().empty());
}

TEST_F(ThemeTryTest, ATryEndsOnItsOwnAtItsLimit) {
  // Set before the try starts, since the reply reports this limit: 1s here gives "seconds":1.
  context.trial.limit = 1s;
  const auto tried = call("try_theme", R"({"theme_id":"midnight-ink"})");
  ASSERT_TRUE(tried) << tried.error().text;
  EXPECT_EQ(*tried, boost::json::parse(R"({"seconds":1})"));
  // Only the event is waited for. The pages are read once after it, so they must be back to stock
  // by the time it is sent.
  ASSERT_TRUE(testing::eventually([&] { return !events("try-ended").empty(); }));
  EXPECT_EQ(events("try-ended"), (std::vector<boost::json::value>{boost::json::parse(R"({"reason":"timeout"})")}));
  EXPECT_EQ(shown(), everywhere(nullptr));
}

// The follower does not bring the applied theme back while a try runs; the try's end does.
TEST_F(ThemeTryTest, PagesGetTheAppliedThemeBackAfterATry) {
  have_applied("mint-morning");
  ASSERT_TRUE(call("try_theme", R"({"theme_id":"midnight-ink"})"));
  EXPECT_EQ(shown(), everywhere("midnight-ink"));
  {
    testing::PageProbe page(runtime, targets[0]);
    page.reload();
    EXPECT_TRUE(page.wait_until("window.__TINTOREL__?.hosts?.codex?.themeId === 'midnight-ink'"))
        << "only the tried theme's early script is left";
  }
  ThemeFollower follower;
  // As if every page had lost its session: the follower would theme them all.
  for (const auto& target : targets) {
    // take() hands the entry over and removes it from the context, so the context no longer counts
    // this page as held. Closing the session then cuts the page's link to this process.
    if (auto entry = context.early_scripts.take(target.id)) run_task(runtime, entry->session->close());
  }
  // The follower is run once by hand with a fresh status, so the check below needs no waiting. The
  // settings still name mint-morning, yet the running try must keep it away.
  run_task(runtime, follower.follow(context, run_task(runtime, probe_status(standin.port()))));
  EXPECT_EQ(shown(), everywhere("midnight-ink"));

  EXPECT_EQ(call("stop_try"), boost::json::value(true));
  EXPECT_EQ(shown(), everywhere("mint-morning"));
  EXPECT_EQ(context.settings.load().applied_theme_id, "mint-morning");
  // The sessions closed above have been replaced: ending the try themes the pages again and holds
  // an early script for each target.
  EXPECT_EQ(context.early_scripts.target_ids().size(), targets.size());
}

// A second try replaces the first; a restore started meanwhile ends the try before it
// runs; a try that fails ends the one before.
TEST_F(ThemeTryTest, ASecondTryReplacesTheFirstAndARestoreOrAFailedTryEndsIt) {
  ASSERT_TRUE(call("try_theme", R"({"theme_id":"midnight-ink"})"));
  ASSERT_TRUE(call("try_theme", R"({"theme_id":"mint-morning"})"));
  EXPECT_EQ(shown(), everywhere("mint-morning"));
  // Replacing one try by another is silent; the restore below does send an event, with the reason
  // "replaced".
  EXPECT_TRUE(events("try-ended").empty());

  const auto restored = call("restore_theme");  // no backup: the restore itself fails
  ASSERT_FALSE(restored);
  EXPECT_EQ(events("try-ended"), (std::vector<boost::json::value>{boost::json::parse(R"({"reason":"replaced"})")}));
  EXPECT_EQ(shown(), everywhere(nullptr));

  // A try that cannot start leaves no page with the one before it either.
  ASSERT_TRUE(call("try_theme", R"({"theme_id":"midnight-ink"})"));
  EXPECT_FALSE(call("try_theme", R"({"theme_id":"no-such-theme"})"));
  EXPECT_EQ(shown(), everywhere(nullptr));
  // Still the one event from the restore: a try ended by a failed successor sends none, as the
  // failed command has its own error.
  EXPECT_EQ(events("try-ended").size(), 1u);
}

TEST_F(ThemeTryTest, ACatalogPackageIsTriedWithoutBeingInstalled) {
  testing::ScriptedServer catalog;
  catalog.route("/harbour-2.tintorel", {.body = testing::text_of(testing::minimal_package("harbour", 2))});
  const auto url = catalog.url("/harbour-2.tintorel");
  const auto tried = call("try_theme", boost::json::serialize(boost::json::object{{"theme_url", url}}));
  ASSERT_TRUE(tried) << tried.error().text;
  EXPECT_EQ(shown(), everywhere("harbour"));
  // Only the first step is pinned down, as the download has to come before any page can be themed.
  EXPECT_EQ(events("work-step").front(),
            (boost::json::object{{"work", "try"}, {"step", "Downloading " + url + "\u2026"}}));
  const auto themes = home.path() / "tintorel/local-data/themes";
  // Either state will do, since the themes folder need not have been created at all.
  EXPECT_TRUE(!std::filesystem::exists(themes) || std::filesystem::is_empty(themes)) << "nothing was installed";
  EXPECT_EQ(call("stop_try"), boost::json::value(true));
  EXPECT_EQ(shown(), everywhere(nullptr));
}

TEST_F(ThemeTryTest, AFailedTryLeavesNoPageThemed) {
  // A Codex with one page that can be themed and one that refuses its session.
  testing::FaultPeer peer;
  peer.refuse_websocket();
  // The first page could be themed before the second refuses, so the failure has to undo work
  // already done.
  peer.set_list(std::vector<cdp::CdpTarget>{targets[0], peer.target()});
  context.monitor.change_port(peer.port());

  const auto tried = call("try_theme", R"({"theme_id":"midnight-ink"})");
  ASSERT_FALSE(tried);
  EXPECT_EQ(tried.error().kind, CommandError::Kind::failed);
  EXPECT_THAT(tried.error().text, HasSubstr("theme apply failed: "));
  testing::PageProbe page(runtime, targets[0]);
  EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array());
  page.reload();
  EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array());
  // The caller learns of the failure from the command's error. No try-ended event goes with it,
  // and the stop below finds nothing to end.
  EXPECT_TRUE(events("try-ended").empty());
  EXPECT_EQ(call("stop_try"), boost::json::value(true));
  EXPECT_TRUE(events("try-ended").empty());
}

TEST_F(ThemeTryTest, ATryWithoutCodexFailsAndLeavesNothingRunning) {
  const std::uint16_t closed = testing::unused_port();
  context.monitor.change_port(closed);
  const auto tried = call("try_theme", R"({"theme_id":"midnight-ink"})");
  ASSERT_FALSE(tried);
  EXPECT_THAT(tried.error().text, HasSubstr("No Codex renderer target on 127.0.0.1:" + std::to_string(closed)));
  // The failed start must also clear the running mark, not just return an error.
  EXPECT_FALSE(context.trial.running);
  EXPECT_TRUE(events("work-pages").empty());
}

TEST_F(ThemeTryTest, RefusesAnythingButExactlyOneTheme) {
  // Neither source, both at once, and an id of the wrong type. These are refused as bad arguments,
  // unlike a try that starts and then fails.
  for (const char* arguments : {"{}", R"({"theme_id":"a","theme_url":"https://x/a.tintorel"})", R"({"theme_id":1})"}) {
    const auto refused = call("try_theme", arguments);
    ASSERT_FALSE(refused) << arguments;
    EXPECT_EQ(refused.error().kind, CommandError::Kind::refused) << arguments;
  }
  EXPECT_EQ(call("try_theme", "{}").error().text, "command `try_theme` takes exactly one of `theme_id` and `theme_url`");
  // Well-formed arguments get past that check, so this error comes from looking the id up in the
  // library.
  const auto unknown = call("try_theme", R"({"theme_id":"no-such-theme"})");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().text, "theme `no-such-theme` is not in the library");
  EXPECT_EQ(shown(), everywhere(nullptr));
}

}  // namespace
}  // namespace tintorel::app
