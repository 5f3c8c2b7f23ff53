#include "cdp/target_list.hpp"
#include "codex_launch/system_codex_launcher.hpp"
#include "commands/command_bridge.hpp"
#include "flows/apply_theme_flow.hpp"
#include "flows/restore_theme_flow.hpp"
#include "context/app_context.hpp"
#include "inject/script_templates.hpp"
#include "inject/theme_payload.hpp"
#include "package/theme_package.hpp"
#include "library/builtin_themes_dir.hpp"

#include "codex_standin.hpp"
#include "fault_peer.hpp"
#include "launched_process.hpp"
#include "log_capture.hpp"
#include "package_builder.hpp"
#include "recording_shell.hpp"
#include "run_task.hpp"
#include "scoped_env.hpp"
#include "scripted_server.hpp"
#include "temp_dir.hpp"
#include "theme_fixture.hpp"
#include "unused_port.hpp"

#include <boost/json/serialize.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tintorel::app {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using testing::run_task;

constexpr std::string_view stock_config =
    "model = \"o3\"\n"
    "\n"
    "[desktop]\n"
    "appearanceTheme = \"dark\"\n"
    "fontSize = 14\n"
    "\n"
    "[projects.\"/work\"]\n"
    "trust_level = \"trusted\"\n";

// The config after a restore: the backup's one appearance setting back at the end of
// [desktop], the two it did not have gone, everything else as it was.
constexpr std::string_view restored_config =
    "model = \"o3\"\n"
    "\n"
    "[desktop]\n"
    "fontSize = 14\n"
    "appearanceTheme = \"dark\"\n"
    "[projects.\"/work\"]\n"
    "trust_level = \"trusted\"\n";

// A home with Codex's config, a private copy of the stand-in as the Codex executable,
// and the program's context with its real launcher on a free port. The environment is
// set before the runtime's threads start and put back after they have ended.
class ThemeApplyTest : public ::testing::Test {
 protected:
  ThemeApplyTest() { testing::write_file(config_path(), stock_config); }

  void TearDown() override {
    runtime.shutdown();
    stop_launched_codex();
  }

  std::filesystem::path config_path() const { return home.path() / ".codex/config.toml"; }
  std::filesystem::path backup_path() const { return *paths.local_data / "config.before.toml"; }
  std::filesystem::path launch_log() const { return *paths.app_data / "codex-launch.log"; }
  std::string launch_log_text() const {
    return std::filesystem::exists(launch_log()) ? testing::read_file(launch_log()) : std::string();
  }
  std::optional<std::string> applied_theme() { return context.settings.load().applied_theme_id; }

  // The stand-ins the launcher started so far, stopped by their ids when the test ends.
  std::size_t codex_starts() {
    const auto pids = testing::standin_pids(launch_log_text());
    for (std::size_t i = launched.size(); i < pids.size(); ++i) {
      launched.push_back(std::make_unique<testing::LaunchedProcess>(pids[i]));
    }
    return pids.size();
  }
  void stop_launched_codex() {
    codex_starts();
    launched.clear();
  }

  Result<AppliedTheme> apply(std::string theme_id, std::optional<std::string> theme_url = std::nullopt) {
    auto applied = run_task(runtime, apply_theme_flow(context, std::move(theme_id), std::move(theme_url)));
    codex_starts();
    return applied;
  }
  Result<RestoredLook> restore() {
    auto restored = run_task(runtime, restore_theme_flow(context));
    codex_starts();
    return restored;
  }

  // Evaluates `expression` in every Codex page on the port.
  std::vector<boost::json::value> in_every_page(const std::string& expression) {
    auto targets = run_task(runtime, cdp::list_codex_targets(port, 10s));
    EXPECT_TRUE(targets) << targets.error();
    std::vector<boost::json::value> values;
    if (!targets) return values;
    for (const cdp::CdpTarget& target : *targets) {
      testing::PageProbe page(runtime, target);
      values.push_back(page.eval(expression));
    }
    return values;
  }

  testing::TempDir home;
  std::filesystem::path codex = testing::copy_standin(home.path() / "Codex app");
  std::filesystem::path empty_bin = home.path() / "bin";
  testing::ScopedEnv environment{{{"HOME", home.path().string()},
                                  {"USERPROFILE", std::nullopt},
                                  {"HOMEDRIVE", std::nullopt},
                                  {"HOMEPATH", std::nullopt},
                                  {"TINTOREL_CODEX_EXE", codex.string()}}};
  std::uint16_t port = testing::unused_port();
  Runtime runtime;
  testing::RecordingShell shell;
  AppPaths paths = AppPaths::inside(home.path() / "tintorel");
  SystemCodexLauncher launcher{runtime, paths};
  AppContext context{runtime, shell, launcher, paths, port};
  std::vector<std::unique_ptr<testing::LaunchedProcess>> launched;
};

std::string verify_of(const std::string& theme_file) {
  const auto package = package::load_theme_package(*builtin_themes_dir() / theme_file);
  EXPECT_TRUE(package) << package.error();
  return inject::render_verify(inject::theme_record_of(*package));
}

// The road a user takes: a built-in theme applied with Codex stopped, a catalog theme
// that is not installed yet applied over it, and the stock look restored.
TEST_F(ThemeApplyTest, ApplyStartsCodexThemesEveryPageAndRestoreBringsBackTheStockLook) {
  const auto first = apply("midnight-ink");
  ASSERT_TRUE(first) << first.error() << launch_log_text();
  ASSERT_EQ(codex_starts(), 1u) << launch_log_text();
  EXPECT_THAT(launched[0]->command_line(),
              ::testing::ElementsAre(codex.string(), (home.path() / "Codex app/codex_standin.mjs").string(),
                                     "--remote-debugging-address=127.0.0.1",
                                     "--remote-debugging-port=" + std::to_string(port)));
  EXPECT_EQ(first->codex, "Launched ChatGPT with --remote-debugging-port=" + std::to_string(port));
  EXPECT_TRUE(first->config.config_changed);
  EXPECT_THAT(testing::read_file(config_path()), HasSubstr("[desktop]\nfontSize = 14\nappearanceLightChromeTheme = {"));
  EXPECT_EQ(testing::read_file(backup_path()), stock_config);
  EXPECT_EQ(applied_theme(), "midnight-ink");
  for (const auto& pass : in_every_page(verify_of("midnight-ink.tintorel"))) EXPECT_EQ(pass.at("pass"), true);
  const auto pages = context.early_scripts.target_ids();
  EXPECT_EQ(pages.size(), first->pages.size());

  // A catalog theme without pictures: downloaded into the library, applied over the
  // first one in the same Codex, one early script per page, the backup untouched.
  testing::ScriptedServer catalog;
  auto harbour = testing::minimal_package("harbour", 2);
  harbour["targets"].as_object()["codex"].as_object()["options"] = {{"baseTheme", {{"mode", "light"}}}};
  catalog.route("/harbour-2.tintorel", {.body = testing::text_of(harbour)});
  const auto second = apply("harbour", "  " + catalog.url("/harbour-2.tintorel") + " ");
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(catalog.requests(), 1);
  EXPECT_EQ(codex_starts(), 1u);
  EXPECT_EQ(second->codex, "Codex already exposing CDP on port " + std::to_string(port));
  EXPECT_TRUE(std::filesystem::is_regular_file(*paths.local_data / "themes/harbour-2.tintorel"));
  EXPECT_EQ(context.early_scripts.target_ids(), pages);
  const auto loaded = package::load_theme_package(*paths.local_data / "themes/harbour-2.tintorel");
  ASSERT_TRUE(loaded) << loaded.error();
  for (const auto& pass : in_every_page(inject::render_verify(inject::theme_record_of(*loaded)))) {
    EXPECT_EQ(pass.at("pass"), true);
  }
  EXPECT_EQ(testing::read_file(backup_path()), stock_config);
  EXPECT_EQ(applied_theme(), "harbour");

  // Restore: the appearance changed back, so Codex is started again to read it.
  const auto restored = restore();
  ASSERT_TRUE(restored) << restored.error() << launch_log_text();
  EXPECT_TRUE(restored->config.appearance_changed);
  EXPECT_EQ(testing::read_file(config_path()), restored_config);
  EXPECT_EQ(codex_starts(), 2u) << launch_log_text();
  EXPECT_FALSE(launched[0]->running());
  ASSERT_TRUE(restored->pages) << restored->pages.error();
  EXPECT_EQ(applied_theme(), std::nullopt);
  EXPECT_TRUE(context.early_scripts.target_ids().empty());
  for (const auto& traces : in_every_page(testing::theme_traces_js)) EXPECT_EQ(traces, boost::json::array());
}

// The window is told each step as the command line tells it, and every page's outcome
// before the command answers.
TEST_F(ThemeApplyTest, TheWindowsApplyAndRestoreTellTheirStepsAndPages) {
  auto work = [this](std::string_view name) {
    std::vector<boost::json::value> payloads;
    for (const auto& event : shell.events()) {
      if (event.name == name) payloads.push_back(event.payload);
    }
    return payloads;
  };
  const auto applied = run_task(runtime, invoke(context, "apply_theme", boost::json::object{{"theme_id", "midnight-ink"}}));
  codex_starts();
  ASSERT_TRUE(applied) << applied.error().text << launch_log_text();
  const std::string making_sure = "Making sure Codex answers on port " + std::to_string(port) + "\u2026";
  EXPECT_EQ(work("work-step"), (std::vector<boost::json::value>{
                                   boost::json::object{{"work", "apply"}, {"step", making_sure}},
                                   boost::json::object{{"work", "apply"}, {"step", "Theming Codex's pages\u2026"}}}));
  auto targets = run_task(runtime, cdp::list_codex_targets(port, 10s));
  ASSERT_TRUE(targets) << targets.error();
  const auto applied_report = work("work-pages");
  ASSERT_EQ(applied_report.size(), 1u);
  EXPECT_EQ(applied_report[0].at("work"), "apply");
  const auto& applied_pages = applied_report[0].at("pages").as_array();
  ASSERT_EQ(applied_pages.size(), targets->size());
  for (const auto& page : applied_pages) EXPECT_EQ(page.at("outcome"), "verified") << boost::json::serialize(page);
  EXPECT_FALSE(applied_pages[0].as_object().contains("reason"));
  EXPECT_EQ(applied_pages[0].at("url"), boost::json::value((*targets)[0].url));

  const auto restored = run_task(runtime, invoke(context, "restore_theme", boost::json::object()));
  codex_starts();
  ASSERT_TRUE(restored) << restored.error().text << launch_log_text();
  const auto steps = work("work-step");
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[2], (boost::json::object{{"work", "restore"}, {"step", making_sure}}));
  EXPECT_EQ(steps[3], (boost::json::object{{"work", "restore"}, {"step", "Taking the theme out of Codex's pages\u2026"}}));
  const auto reports = work("work-pages");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].at("work"), "restore");
  for (const auto& page : reports[1].at("pages").as_array()) EXPECT_EQ(page.at("outcome"), "restored");
}

// Codex's config is written before Codex is looked for; when it cannot be found the
// apply fails with that sentence and the previous theme stays recorded. The theme is
// downloaded first.
TEST_F(ThemeApplyTest, ApplyWhileCodexCannotBeFoundWritesTheConfigAndRecordsNothing) {
  testing::ScopedEnv no_codex{{{"TINTOREL_CODEX_EXE", std::nullopt}, {"PATH", empty_bin.string()}}};
  ASSERT_TRUE(context.settings.update([](AppSettings& settings) { settings.applied_theme_id = "mint-morning"; }));
  testing::ScriptedServer catalog;
  catalog.route("/harbour.tintorel", {.body = testing::package_text("harbour", 1, "Harbour")});
  testing::LogCapture log;

  const auto applied = apply("harbour", catalog.url("/harbour.tintorel"));

  ASSERT_FALSE(applied);
  EXPECT_EQ(applied.error(),
            "could not reach Codex CDP on port " + std::to_string(port) +
                ": Codex/ChatGPT app not found. Install the OpenAI Codex (ChatGPT) desktop app from the Microsoft "
                "Store or desktop installer, then try again.. Open Codex/ChatGPT with remote debugging, then retry.");
  EXPECT_THAT(log.text(), HasSubstr("theme downloaded into library id=harbour"));
  EXPECT_THAT(log.text(), HasSubstr("theme-tool apply ok theme=harbour applied=true"));
  EXPECT_THAT(testing::read_file(config_path()), HasSubstr("appearanceLightChromeTheme = { accent = \"#0A0B0C\""));
  EXPECT_EQ(testing::read_file(backup_path()), stock_config);
  EXPECT_EQ(applied_theme(), "mint-morning");
  EXPECT_FALSE(std::filesystem::exists(launch_log()));
}

// Failures after Codex's config was written leave it written and the record as it was:
// an injection into a page that refuses its DevTools session, and a restore whose
// restart fails.
TEST_F(ThemeApplyTest, FailuresAfterTheConfigIsWrittenLeaveItAndTheRecord) {
  testing::FaultPeer refusing;
  refusing.set_list(std::vector<cdp::CdpTarget>{refusing.target()});
  refusing.refuse_websocket();
  testing::ScriptedLauncher answering(std::string("Codex already exposing CDP on port " + std::to_string(port)));
  AppContext refused_pages{runtime, shell, answering, paths, refusing.port()};
  const auto applied = run_task(runtime, apply_theme_flow(refused_pages, "midnight-ink", std::nullopt));
  ASSERT_FALSE(applied);
  EXPECT_THAT(applied.error(),
              ::testing::StartsWith("config applied for `midnight-ink`, but Codex skin inject failed: theme apply failed: "));
  EXPECT_THAT(testing::read_file(config_path()), HasSubstr("appearanceLightChromeTheme = {"));
  EXPECT_EQ(applied_theme(), std::nullopt);

  ASSERT_TRUE(context.settings.update([](AppSettings& settings) { settings.applied_theme_id = "midnight-ink"; }));
  testing::ScopedEnv no_codex{{{"TINTOREL_CODEX_EXE", std::nullopt}, {"PATH", empty_bin.string()}}};
  const auto restored = restore();
  ASSERT_FALSE(restored);
  EXPECT_EQ(restored.error(),
            "config restored, but Codex restart failed (appearance may not update until restart): Codex/ChatGPT app "
            "not found. Install the OpenAI Codex (ChatGPT) desktop app from the Microsoft Store or desktop installer, "
            "then try again.");
  EXPECT_EQ(testing::read_file(config_path()), restored_config);
  EXPECT_EQ(applied_theme(), "midnight-ink");
  EXPECT_FALSE(std::filesystem::exists(launch_log()));
}

// A launcher whose answer comes while the user moves the port elsewhere, as a
// set_cdp_port between the start of an apply and its injection does.
struct PortMovingLauncher final : CodexLauncher {
  explicit PortMovingLauncher(std::uint16_t moved_to) : moved_to(moved_to) {}

  Task<Result<std::string>> ensure_codex_cdp(std::uint16_t port) override {
    asked = port;
    monitor->change_port(moved_to);
    co_return "Codex already exposing CDP on port " + std::to_string(port);
  }
  Task<Result<std::string>> restart_codex(std::uint16_t) override { co_return std::string(); }

  std::uint16_t moved_to;
  CdpMonitorState* monitor = nullptr;
  std::optional<std::uint16_t> asked;
};

// One apply works on one port: the port in force when it starts is the one Codex is
// made to answer on and the one whose pages are themed.
TEST_F(ThemeApplyTest, ApplyThemesThePortItStartedCodexOn) {
  testing::FaultPeer started, moved;
  for (testing::FaultPeer* peer : {&started, &moved}) {
    peer->set_list(std::vector<cdp::CdpTarget>{peer->target()});
    peer->refuse_websocket();
  }
  PortMovingLauncher moving_launcher{moved.port()};
  AppContext moving{runtime, shell, moving_launcher, paths, started.port()};
  moving_launcher.monitor = &moving.monitor;

  const auto applied = run_task(runtime, apply_theme_flow(moving, "midnight-ink", std::nullopt));

  ASSERT_FALSE(applied) << "both peers refuse their pages' sessions";
  EXPECT_EQ(moving_launcher.asked, started.port());
  EXPECT_GT(started.list_requests(), 0);
  EXPECT_EQ(moved.list_requests(), 0);
}

// Refusals that come before anything is written: Codex's config, its backup, the
// settings and the launch log stay as they were.
TEST_F(ThemeApplyTest, RefusalsTouchNothing) {
  testing::write_file(*paths.local_data / "themes/beacon-1.tintorel",
                      testing::package_text("beacon", 1, "Beacon", "@import url(https://example.org/x.css);"));
  struct Case {
    std::string theme_id;
    std::optional<std::string> theme_url;
    std::string error;
  };
  const std::vector<Case> cases{
      {"nowhere", std::nullopt, "theme `nowhere` is not installed and no theme_url was provided to download it"},
      {"nowhere", "   ", "theme `nowhere` is not installed and no theme_url was provided to download it"},
      {"beacon", std::nullopt,
       "targets.codex.css contains an external resource; only embedded data URLs are supported"},
  };
  for (const Case& refused : cases) {
    const auto applied = apply(refused.theme_id, refused.theme_url);
    ASSERT_FALSE(applied) << refused.theme_id;
    EXPECT_EQ(applied.error(), refused.error);
  }
  const auto restored = restore();
  ASSERT_FALSE(restored);
  EXPECT_EQ(restored.error(), "No pre-install config backup is available: " + backup_path().string());

  EXPECT_EQ(testing::read_file(config_path()), stock_config);
  EXPECT_FALSE(std::filesystem::exists(backup_path()));
  EXPECT_FALSE(std::filesystem::exists(*paths.app_data / "settings.json"));
  EXPECT_FALSE(std::filesystem::exists(launch_log()));
}

}  // namespace
}  // namespace tintorel::app
