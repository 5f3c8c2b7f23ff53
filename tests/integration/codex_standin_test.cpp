#include "cdp/session.hpp"
#include "cdp/target_list.hpp"

#include "codex_standin.hpp"
#include "run_task.hpp"
#include "tintorel_binary.hpp"
#include "unused_port.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace tintorel {
namespace {

using namespace std::chrono_literals;
using testing::run_task;

class CodexStandinTest : public ::testing::Test {
 protected:
  // Two windows, so that the tests can tell a full list of pages from just the first one.
  static void SetUpTestSuite() { standin = new testing::CodexStandin(2); }
  static void TearDownTestSuite() { delete standin; }

  static inline testing::CodexStandin* standin = nullptr;
  Runtime runtime;
};

TEST_F(CodexStandinTest, ItsWindowsAreListedAsCodexPagesShapedLikeCodex) {
  const auto targets = run_task(runtime, cdp::list_codex_targets(standin->port(), 5000ms));
  ASSERT_TRUE(targets) << targets.error();
  // Fatal, because front() below needs a target to be there.
  ASSERT_EQ(targets->size(), 2u);
  for (const cdp::CdpTarget& target : *targets) {
    EXPECT_TRUE(target.url.starts_with("app://-/index.html")) << target.url;
    EXPECT_TRUE(target.web_socket_debugger_url.starts_with("ws://127.0.0.1:")) << target.web_socket_debugger_url;
  }

  auto session = run_task(runtime, cdp::CdpSession::connect(targets->front(), 5000ms));
  ASSERT_TRUE(session) << session.error();
  // Gives the page's state as one JSON string with the keys in the script's order, so plain text
  // comparison works. If the evaluation fails it gives the error text, which then shows up in the
  // failed comparison.
  auto shape = [&] {
    const auto found = run_task(runtime, (*session)->evaluate(R"(({
      main: !!document.querySelector('main.main-surface'),
      panel: !!document.querySelector('aside.app-shell-left-panel'),
      composer: !!document.querySelector('.composer-surface-chrome'),
      home: !!document.querySelector('[role="main"] [data-testid="home-icon"]'),
      thread: !!document.querySelector('.thread-view'),
    }))"));
    return found ? boost::json::serialize(*found) : found.error();
  };
  EXPECT_EQ(shape(), R"({"main":true,"panel":true,"composer":true,"home":true,"thread":false})");

  // Switches the page from home to thread; the new state may not be visible to the very next
  // evaluation.
  ASSERT_TRUE(run_task(runtime, (*session)->evaluate("window.__codexStandin.showThread()")));
  std::string after;
  // Waits up to 50 times 20 ms, about a second plus the evaluations. If the thread never appears,
  // the last shape seen goes into the comparison below.
  for (int i = 0; i < 50 && after.find("\"thread\":true") == std::string::npos; ++i) {
    std::this_thread::sleep_for(20ms);
    after = shape();
  }
  EXPECT_EQ(after, R"({"main":true,"panel":true,"composer":true,"home":false,"thread":true})");
  run_task(runtime, (*session)->evaluate("window.__codexStandin.showHome()"));
  run_task(runtime, (*session)->close());
}

TEST_F(CodexStandinTest, StatusCommandReportsWhatTheProbeFinds) {
  testing::TempDir home;
  testing::TintorelBinary tintorel(home);
  // Rewrites settings.json before each run, so the same home folder serves first for the reachable
  // port and then for the closed one.
  auto status_on = [&](std::uint16_t port) {
    testing::write_file(tintorel.app_data() / "settings.json",
                        R"({"cdpPort": )" + std::to_string(port) + R"(, "appliedThemeId": null})");
    return tintorel.run({"status"});
  };

  auto result = status_on(standin->port());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const auto status = boost::json::parse(result.out).as_object();
  EXPECT_EQ(status.at("connected"), true);
  EXPECT_EQ(status.at("port"), standin->port());
  EXPECT_EQ(status.at("targetCount"), 2);
  ASSERT_EQ(status.at("targets").as_array().size(), 2u);
  for (const auto& target : status.at("targets").as_array()) {
    // Pins the number of fields of a listed target: a fourth one in the output would fail here.
    EXPECT_EQ(target.as_object().size(), 3u);
    EXPECT_TRUE(target.at("url").as_string().starts_with("app://")) << target;
  }
  EXPECT_EQ(status.at("message"), "Codex CDP reachable");
  const auto sentence = tintorel.run_on_terminal({"status"});
  EXPECT_THAT(sentence.out, ::testing::StartsWith("Codex answers on port " + std::to_string(standin->port()) +
                                                  " with 2 pages:\r\n  Codex"));

  const std::uint16_t closed = testing::unused_port();
  result = status_on(closed);
  // Finding no Codex is a result to report, not a failure of the command, so the exit code stays
  // 0.
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const std::string port = std::to_string(closed);
  // The output is compared whole, including key order and the final newline. The port appears
  // twice, as a number and inside the message.
  EXPECT_EQ(result.out, R"({"connected":false,"port":)" + port +
                            R"(,"targetCount":0,"targets":[],"message":"No Codex renderer target on 127.0.0.1:)" +
                            port + ": Connection refused\"}\n");
}

TEST(CodexStandinLifecycle, WatchPrintsChangesOnlyAndTheStandinStopsCleanly) {
  testing::TempDir home;
  testing::TintorelBinary tintorel(home);
  testing::CodexStandin standin;
  testing::write_file(tintorel.app_data() / "settings.json",
                      R"({"cdpPort": )" + std::to_string(standin.port()) + R"(, "appliedThemeId": null})");

  // Two probes about 2 s apart find the same page: one line.
  const auto watched = tintorel.run({"status", "--watch"}, {}, {}, 3500ms);
  // The 3500 ms leave room for probes at about 0 s and 2 s but not for one at 4 s. Printing at
  // each probe would give two lines.
  EXPECT_EQ(std::count(watched.out.begin(), watched.out.end(), '\n'), 1) << watched.out;
  EXPECT_NE(watched.out.find("\"connected\":true"), std::string::npos) << watched.out;

  EXPECT_EQ(standin.stop(), 0);
  Runtime runtime;
  const auto listed = run_task(runtime, cdp::list_codex_targets(standin.port(), 100ms));
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.error(),
            "No Codex renderer target on 127.0.0.1:" + std::to_string(standin.port()) + ": Connection refused");
}

// The second home layout in a narrow window, as the stand-in's switches ask: the
// heading at the top left, the suggestions stacked beside it on the right.
TEST(CodexStandinLayout, ServesTheSideLayoutAtTheWindowSizeItIsGiven) {
  Runtime runtime;
  testing::CodexStandin standin(1, testing::standin_program(), {"--layout=side", "--window-size=900,640"});
  const auto targets = run_task(runtime, cdp::list_codex_targets(standin.port(), 5000ms));
  ASSERT_TRUE(targets) << targets.error();
  auto session = run_task(runtime, cdp::CdpSession::connect(targets->front(), 5000ms));
  ASSERT_TRUE(session) << session.error();
  // Compares edges of the boxes with each other instead of fixed pixel positions, so fonts do not
  // matter. every() is true for an empty list, but reading suggestions[0].top would then throw, so
  // a page without suggestions cannot pass.
  const auto page = run_task(runtime, (*session)->evaluate(R"((() => {
    const heading = document.querySelector('[role="main"] h1').getBoundingClientRect();
    const suggestions = [...document.querySelectorAll('[role="main"] .home-suggestion')].map((b) => b.getBoundingClientRect());
    return {
      layout: window.__codexStandin.layout(),
      width: innerWidth,
      // Chromium's window, not its page, is the size asked for.
      heightWithinTheWindow: innerHeight > 400 && innerHeight <= 640,
      headingLeftOfSuggestions: suggestions.every((s) => s.left > heading.right),
      stacked: suggestions.every((s, i) => i === 0 || s.top >= suggestions[i - 1].bottom),
      suggestionsBesideHeading: suggestions[0].top < heading.bottom,
    };
  })())"));
  ASSERT_TRUE(page) << page.error();
  // Compared as parsed JSON, so the order of the keys does not matter here, unlike in the string
  // comparisons above.
  EXPECT_EQ(*page, boost::json::parse(R"({"layout":"side","width":900,"heightWithinTheWindow":true,)"
                                      R"("headingLeftOfSuggestions":true,"stacked":true,"suggestionsBesideHeading":true})"));
  run_task(runtime, (*session)->close());
}

}  // namespace
}  // namespace tintorel
