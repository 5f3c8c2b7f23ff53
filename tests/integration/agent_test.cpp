#include "cdp/target_list.hpp"
#include "codex_config/restore_codex_appearance.hpp"

#include "child_process.hpp"
#include "codex_standin.hpp"
#include "eventually.hpp"
#include "launched_process.hpp"
#include "run_task.hpp"
#include "scoped_env.hpp"
#include "theme_fixture.hpp"
#include "tintorel_binary.hpp"
#include "unused_port.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace tintorel {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using testing::eventually;
using testing::read_file;

constexpr const char* agent_themed_js = "window.__TINTOREL__?.hosts?.codex?.themeId === 'midnight-ink'";
constexpr const char* agent_follows_line = "theme midnight-ink@1 follows Codex into";

// The words of a desktop entry's Exec value as written by the program: each in double
// quotes, escaped for the command line and again for the file.
std::vector<std::string> exec_words(const std::string& entry) {
  const auto start = entry.find("\nExec=") + 6;
  const std::string exec = entry.substr(start, entry.find('\n', start) - start);
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (c == '"') {
      if (quoted) words.push_back(std::exchange(word, ""));
      quoted = !quoted;
    } else if (c == '\\' && i + 3 < exec.size() && exec[i + 1] == '\\' && exec[i + 2] == '\\') {
      word += exec[i + 3];  // \\X in the file: \X on the command line: X
      i += 3;
    } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
      word += '%';
      ++i;
    } else if (quoted) {
      word += c;
    }
  }
  return words;
}

// The program's background mode with its per-user folders in a temporary home, the
// stand-in as Codex, and real processes: the window, the agent and command-line runs.
class AgentTest : public ::testing::Test {
 protected:
  // Leaks are not what these tests look for, and LeakSanitizer's stop-the-world at exit
  // can crash on the window's GTK and WebKit threads, failing the run for its own fault.
  static std::string without_leak_checks() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return std::string(options != nullptr ? options : "") + ":detect_leaks=0";
  }

  void TearDown() override {
    (void)tintorel.run({"agent", "--stop"});
    runtime.shutdown();
  }

  // The settings, and a Codex config for apply to write the theme's look into.
  void record_settings(std::uint16_t port, const std::string& more = "") {
    testing::write_file(tintorel.app_data() / "settings.json",
                        R"({"cdpPort": )" + std::to_string(port) + more + "}");
    testing::write_file(home / ".codex/config.toml", "[desktop]\nappearanceTheme = \"light\"\n");
  }
  std::string log() const {
    const auto file = tintorel.logs() / "tintorel.log";
    return std::filesystem::exists(file) ? read_file(file) : "";
  }
  std::vector<cdp::CdpTarget> pages(std::uint16_t port) {
    auto listed = testing::run_task(runtime, cdp::list_codex_targets(port, 10s));
    return listed ? *listed : std::vector<cdp::CdpTarget>();
  }
  std::unique_ptr<testing::ChildProcess> start_agent() {
    auto agent = std::make_unique<testing::ChildProcess>(std::vector<std::string>{TINTOREL_BINARY, "agent"},
                                                         home / "agent.out");
    EXPECT_TRUE(eventually([&] { return log().contains("agent started: it keeps Codex themed"); })) << log();
    return agent;
  }

  testing::TempDir home;
  const testing::TintorelBinary tintorel{home};
  testing::ScopedEnv env{testing::ScopedEnv::setting(tintorel.environment({{"TINTOREL_LOG", "info"}, {"ASAN_OPTIONS", without_leak_checks()}}))};
  Runtime runtime;
};

// The window starts the agent; once the window has gone, every reload of a Codex page
// is themed again by the agent.
TEST_F(AgentTest, AfterTheWindowClosesReloadedPagesAreThemedAgainWithinThreeSeconds) {
  testing::CodexStandin standin(2);
  record_settings(standin.port());
  auto window = std::make_unique<testing::ChildProcess>(std::vector<std::string>{TINTOREL_BINARY}, home / "window.out");
  std::smatch found;
  const std::regex started("agent started \\(pid ([0-9]+)\\)");
  ASSERT_TRUE(eventually([&] {
    const std::string text = log();
    return std::regex_search(text, found, started);
  })) << log();
  const std::string text = log();
  std::regex_search(text, found, started);
  const testing::LaunchedProcess agent(std::stoi(found[1]));
  EXPECT_THAT(read_file(home / "config/autostart/com.tintorel.mivo.agent.desktop"),
              HasSubstr("\nExec=\"" + std::string(TINTOREL_BINARY) + "\" \"agent\"\n"))
      << "the login entry is in place from the first start";

  const auto applied = tintorel.run({"apply", "midnight-ink"});
  ASSERT_EQ(applied.exit_code, 0) << applied.err;
  ASSERT_TRUE(eventually([&] { return log().contains(agent_follows_line); })) << log();
  EXPECT_EQ(window->stop(), 0) << read_file(home / "window.out");
  EXPECT_TRUE(agent.running()) << "closing the window leaves the agent running";

  for (const cdp::CdpTarget& target : pages(standin.port())) {
    testing::PageProbe page(runtime, target);
    page.reload();
    EXPECT_TRUE(page.wait_until(agent_themed_js, 3s)) << target.id << "\n" << log();
  }
}

// Codex started from the menu entry "Codex (themed)" has the DevTools port, and a
// fresh agent brings the recorded theme into its pages as they show.
TEST_F(AgentTest, CodexStartedThroughTheThemedLauncherEntryIsThemedWithinThreeSeconds) {
  const std::filesystem::path codex = testing::copy_standin(home / "Codex app");
  const std::uint16_t port = testing::unused_port();
  record_settings(port, R"(, "appliedThemeId": "midnight-ink")");
  const auto set = tintorel.run({"invoke", "set_background_settings", R"({"start_codex_themed": true})"},
                                {{"TINTOREL_CODEX_EXE", codex.string()}});
  ASSERT_EQ(set.exit_code, 0) << set.err;
  EXPECT_EQ(set.out, R"({"keepThemedWhenClosed":true,"startCodexThemed":true,"restartCodexToApply":false})" "\n");
  const std::string entry = read_file(home / "data/applications/com.tintorel.mivo.codex-themed.desktop");
  EXPECT_THAT(entry, HasSubstr("\nName=Codex (themed)\n"));
  const std::vector<std::string> command = exec_words(entry);
  ASSERT_EQ(command, (std::vector<std::string>{codex.string(), "--remote-debugging-address=127.0.0.1",
                                               "--remote-debugging-port=" + std::to_string(port)}))
      << entry;

  const auto agent = start_agent();
  testing::ChildProcess started_codex(command, home / "codex.out");
  std::vector<cdp::CdpTarget> shown;
  ASSERT_TRUE(eventually([&] { return !(shown = pages(port)).empty(); }, 30s)) << read_file(home / "codex.out");
  for (const cdp::CdpTarget& target : shown) {
    testing::PageProbe page(runtime, target);
    EXPECT_TRUE(page.wait_until(agent_themed_js, 3s)) << target.id << "\n" << log();
  }
}

// Codex started from its own menu entry has no DevTools port: with the settings
// allowing it, the agent tells the user once and restarts Codex once, with the port,
// and then themes its pages.
TEST_F(AgentTest, ACodexWithoutThePortIsRestartedOnceWhenTheSettingsAllowIt) {
  // Codex as a launcher script: started without switches it runs on without a port (as
  // the desktop app does from its menu entry), with them it is the stand-in.
  const std::filesystem::path standin = testing::copy_standin(home / "stand-in");
  const std::filesystem::path codex = home / "Codex app" / "Codex";
  testing::write_file(codex, "#!/bin/sh\nif [ $# -eq 0 ]; then sleep 600 & wait; exit; fi\nexec \"" +
                                 standin.string() + "\" \"$@\"\n");
  std::filesystem::permissions(codex, std::filesystem::perms::owner_all);
  testing::ScopedEnv codex_env({{"TINTOREL_CODEX_EXE", codex.string()}});
  const std::uint16_t port = testing::unused_port();
  record_settings(port, R"(, "appliedThemeId": "midnight-ink", "restartCodexToApply": true)");

  const auto agent = start_agent();
  testing::ChildProcess portless({codex.string()}, home / "portless.out");
  std::vector<cdp::CdpTarget> shown;
  ASSERT_TRUE(eventually([&] { return !(shown = pages(port)).empty(); }, 60s)) << log();
  const auto launch_log = tintorel.app_data() / "codex-launch.log";
  std::vector<std::unique_ptr<testing::LaunchedProcess>> launched;
  for (pid_t pid : testing::standin_pids(read_file(launch_log))) launched.push_back(std::make_unique<testing::LaunchedProcess>(pid));
  EXPECT_EQ(launched.size(), 1u) << read_file(launch_log);
  EXPECT_TRUE(eventually([&] { return !portless.running(); })) << "the portless Codex was stopped";
  for (const cdp::CdpTarget& target : shown) {
    testing::PageProbe page(runtime, target);
    EXPECT_TRUE(page.wait_until(agent_themed_js, 10s)) << target.id << "\n" << log();
  }
  const std::string text = log();
  const std::string told = std::string("notification: ") + "Codex runs without its DevTools port";
  EXPECT_NE(text.find(told), std::string::npos) << text;
  EXPECT_EQ(text.find(told), text.rfind(told)) << text;
}

// Another theme applied from the command line while the agent holds the first: the
// agent brings the new one to every page, so reloads show it, not the old one.
TEST_F(AgentTest, AnotherThemeAppliedFromTheCommandLineReplacesTheOneTheAgentHolds) {
  testing::CodexStandin standin(2);
  record_settings(standin.port());
  const auto agent = start_agent();
  ASSERT_EQ(tintorel.run({"apply", "midnight-ink"}).exit_code, 0);
  ASSERT_TRUE(eventually([&] { return log().contains(agent_follows_line); })) << log();

  const auto applied = tintorel.run({"apply", "paper-lantern"});
  ASSERT_EQ(applied.exit_code, 0) << applied.err;
  ASSERT_TRUE(eventually([&] { return log().contains("theme paper-lantern@1 follows Codex into 2 new page(s)"); }))
      << log();
  for (const cdp::CdpTarget& target : pages(standin.port())) {
    testing::PageProbe page(runtime, target);
    page.reload();
    EXPECT_TRUE(page.wait_until("window.__TINTOREL__?.hosts?.codex?.themeId === 'paper-lantern'", 3s)) << target.id;
  }
}

// A restore from the command line while the agent holds the theme in the pages: the
// agent lets go of it, so the pages end clean, and stay clean across reloads.
TEST_F(AgentTest, ARestoreFromTheCommandLineLeavesThePagesCleanWhileTheAgentRuns) {
  testing::CodexStandin standin(2);
  record_settings(standin.port());
  const auto agent = start_agent();
  const auto applied = tintorel.run({"apply", "midnight-ink"});
  ASSERT_EQ(applied.exit_code, 0) << applied.err;
  ASSERT_TRUE(eventually([&] { return log().contains(agent_follows_line); })) << log();
  // The backup holds the theme's look, as restore would write it: restore has no look
  // to change, so it does not restart Codex, and the pages the agent holds stay open.
  const auto config = home / ".codex/config.toml";
  const auto backup = tintorel.local_data() / "config.before.toml";
  std::filesystem::copy_file(config, backup, std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(app::restore_codex_appearance(config, backup));
  std::filesystem::copy_file(config, backup, std::filesystem::copy_options::overwrite_existing);

  const auto restored = tintorel.run({"restore"});
  ASSERT_EQ(restored.exit_code, 0) << restored.err;
  ASSERT_TRUE(eventually([&] { return log().contains("theme midnight-ink was restored elsewhere"); })) << log();
  std::vector<std::unique_ptr<testing::PageProbe>> probes;
  for (const cdp::CdpTarget& target : pages(standin.port())) {
    probes.push_back(std::make_unique<testing::PageProbe>(runtime, target));
    EXPECT_TRUE(probes.back()->wait_until(std::string(testing::theme_traces_js) + ".length === 0", 10s)) << target.id;
    probes.back()->reload();
  }
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < until) {
    for (const auto& probe : probes) ASSERT_EQ(probe->eval(testing::theme_traces_js), boost::json::array()) << log();
    std::this_thread::sleep_for(250ms);
  }
}

// A second start of the window brings the first forward and ends: one window, and one
// process that keeps an early script in the page.
TEST_F(AgentTest, ASecondStartBringsTheWindowForwardAndLeavesOneFollower) {
  testing::CodexStandin standin(1);
  record_settings(standin.port(), R"(, "appliedThemeId": "midnight-ink", "keepThemedWhenClosed": false)");
  const std::vector<cdp::CdpTarget> shown = pages(standin.port());
  ASSERT_EQ(shown.size(), 1u);
  testing::PageProbe page(runtime, shown.front());
  // Registered before any other: counts the early scripts that run in each new document.
  page.run_on_new_documents(R"((() => {
    let runs = 0, generation;
    Object.defineProperty(window, '__TINTOREL_EARLY_GENERATION__', {
      configurable: true, get: () => generation, set: (value) => { runs += 1; generation = value; } });
    Object.defineProperty(window, '__earlyScriptRuns', { get: () => runs });
  })())");

  testing::ChildProcess window({TINTOREL_BINARY}, home / "window.out");
  ASSERT_TRUE(page.wait_until(agent_themed_js, 30s)) << log();
  const auto second = tintorel.run({});
  EXPECT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(second.out, "Tintorel is already open: its window was brought forward.\n");
  EXPECT_TRUE(eventually([&] { return log().contains("another start of Tintorel brought this window forward"); }))
      << log();
  EXPECT_TRUE(window.running());

  page.reload();
  EXPECT_TRUE(page.wait_until(agent_themed_js, 3s));
  EXPECT_EQ(page.eval("window.__earlyScriptRuns"), boost::json::value(1)) << log();
}

}  // namespace
}  // namespace tintorel
