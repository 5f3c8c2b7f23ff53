/*
 * Drives CdpSession against a real Chromium: evaluation, page and protocol errors, scripts for new
 * documents, large and overlapping requests, and a page that closes under a request. The tests run
 * the session's coroutines on the fixture's runtime, mostly through run_task, which waits for the
 * result; where a request must stay open, it is spawned with a future instead. Results are mostly
 * compared as the text from shown(), JSON for a value and "error: " with the message for a
 * failure.
 */
#include "cdp/session.hpp"
#include "cdp/target_list.hpp"

#include "chromium.hpp"
#include "run_task.hpp"
#include "shown.hpp"

#include <boost/json/serialize.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace tintorel::cdp {
namespace {

using testing::shown;
using namespace std::chrono_literals;
using testing::run_task;
using ::testing::StartsWith;

// One Chromium for the whole suite; each test opens its own page.
class ChromiumSessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { chromium = new testing::Chromium(); }
  static void TearDownTestSuite() { delete chromium; }

  void SetUp() override {
    page = chromium->open_page();
    auto connected = run_task(runtime, CdpSession::connect(page, 5000ms));
    ASSERT_TRUE(connected) << connected.error();
    session = std::move(*connected);
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when an assertion in SetUp failed, and then there may be no
    // session to close.
    if (session) run_task(runtime, session->close());
  }

  Result<boost::json::value> evaluate(std::string expression) { return run_task(runtime, session->evaluate(std::move(expression))); }

  // Evaluates `expression` until it yields `expected` (a page load takes a moment).
  std::string evaluate_until(const std::string& expression, const std::string& expected) {
    // At most 100 tries with 50 ms between them, so about five seconds plus the evaluations.
    // Errors while the page loads are just text that does not match, and are tried again. The last
    // text is returned on failure too, so the caller's assertion prints it.
    std::string last;
    for (int i = 0; i < 100 && last != expected; ++i) {
      if (i > 0) std::this_thread::sleep_for(50ms);
      last = shown(evaluate(expression));
    }
    return last;
  }

  static inline testing::Chromium* chromium = nullptr;
  // Members are destroyed in reverse order, so the session goes before the runtime it runs on.
  Runtime runtime;
  CdpTarget page;
  std::unique_ptr<CdpSession> session;
};

TEST_F(ChromiumSessionTest, EvaluatesByValue) {
  const struct {
    const char* expression;
    const char* outcome;
  } cases[] = {
      {"1 + 1", "2"},
      {"({a: [1, 'x', null], b: true})", R"({"a":[1,"x",null],"b":true})"},
      {"undefined", "null"},
      {"void 0", "null"},
      {"new Promise(resolve => setTimeout(() => resolve('later'), 20))", "\"later\""},
      {"document.querySelectorAll('body').length", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(evaluate(c.expression)), c.outcome) << c.expression;
}

TEST_F(ChromiumSessionTest, ThrownErrorsCarryThePagesDescription) {
  // The column is 7 because "throw " takes the first six characters.
  EXPECT_EQ(shown(evaluate("throw new Error('boom')")),
            "error: Renderer evaluation failed: Error: boom\n    at <anonymous>:1:7");
  EXPECT_THAT(shown(evaluate("Promise.reject(new TypeError('nope'))")),
              StartsWith("error: Renderer evaluation failed: TypeError: nope"));
  // A thrown string has no description as an Error has, so the message falls back to "Uncaught".
  EXPECT_EQ(shown(evaluate("throw 'plain'")), "error: Renderer evaluation failed: Uncaught");
  // The session stays usable after a failure.
  EXPECT_EQ(shown(evaluate("'still here'")), "\"still here\"");
}

TEST_F(ChromiumSessionTest, ProtocolErrorsBecomeMessageAndCode) {
  EXPECT_EQ(shown(run_task(runtime, session->call("No.such", {}, 5000ms))), "error: 'No.such' wasn't found (-32601)");
  const auto removed = run_task(runtime, session->remove_script_on_new_document("does-not-exist"));
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error(), "Script not found (-32000)");
}

TEST_F(ChromiumSessionTest, ScriptsForNewDocumentsRunUntilRemoved) {
  const auto added = run_task(runtime, session->add_script_on_new_document("window.__TINTOREL_MARK = 42;"));
  ASSERT_TRUE(added) << added.error();
  ASSERT_TRUE(added->is_object() && added->as_object().contains("identifier")) << shown(added);
  const std::string identifier(added->as_object().at("identifier").as_string());

  EXPECT_EQ(shown(evaluate("window.__TINTOREL_MARK")), "null");  // not run in the current document
  ASSERT_TRUE(run_task(runtime, session->add_script_on_new_document("window.__TINTOREL_NOW = 7;", true)));
  EXPECT_EQ(shown(evaluate("window.__TINTOREL_NOW")), "7");  // unless asked to
  ASSERT_TRUE(run_task(runtime, session->call("Page.reload", {}, 5000ms)));
  // Only the new document can answer 42, since the script did not run in the old one.
  EXPECT_EQ(evaluate_until("window.__TINTOREL_MARK", "42"), "42");

  ASSERT_TRUE(run_task(runtime, session->remove_script_on_new_document(identifier)));
  // Marks the old document: until the reload takes effect the pair below reads [true,42], and
  // removing the script does not undo what it already set there.
  ASSERT_TRUE(evaluate("window.__OLD_DOCUMENT = true"));
  ASSERT_TRUE(run_task(runtime, session->call("Page.reload", {}, 5000ms)));
  EXPECT_EQ(evaluate_until("[window.__OLD_DOCUMENT, window.__TINTOREL_MARK]", "[null,null]"), "[null,null]");
}

TEST_F(ChromiumSessionTest, LargeExpressions) {
  for (const std::size_t size : {std::size_t{600'000}, std::size_t{30'000'000}}) {
    // 'xxx…x'.length, exactly `size` bytes of expression.
    const std::string expression = "'" + std::string(size - 9, 'x') + "'.length";
    // The two quotes and ".length" take 9 characters, so a size of 600,000 leaves 599,991 for the
    // string.
    ASSERT_EQ(expression.size(), size);
    EXPECT_EQ(shown(evaluate(expression)), std::to_string(size - 9)) << size;
  }
}

TEST_F(ChromiumSessionTest, ConcurrentEvaluationsAreMatchedById) {
  constexpr int count = 16;
  std::vector<std::future<Result<boost::json::value>>> results;
  for (int i = 0; i < count; ++i) {
    // Later requests resolve first.
    const std::string expression =
        "new Promise(r => setTimeout(() => r(" + std::to_string(i) + "), " + std::to_string((count - i) * 5) + "))";
    // Spawned without waiting, so that the requests overlap; run_task would send one only after
    // the last was answered. Request 0 resolves after 80 ms and request 15 after 5 ms, so replies
    // handed out in order of arrival would give the wrong numbers.
    results.push_back(boost::asio::co_spawn(runtime.executor(), session->evaluate(expression), boost::asio::use_future));
  }
  for (int i = 0; i < count; ++i) EXPECT_EQ(shown(results[i].get()), std::to_string(i));
}

TEST_F(ChromiumSessionTest, APageClosedWhileARequestWaits) {
  auto waiting = boost::asio::co_spawn(runtime.executor(), session->evaluate("new Promise(() => {})"),
                                       boost::asio::use_future);
  // Gives the request time to go out before the page closes. Its promise never settles, so only
  // the closing can end the wait.
  std::this_thread::sleep_for(200ms);
  chromium->close_page(page.id);
  EXPECT_EQ(shown(waiting.get()), "error: CDP socket closed");
  EXPECT_EQ(shown(evaluate("1")), "error: CDP session is closed");
}

TEST_F(ChromiumSessionTest, ChromiumsOwnPagesAreNotCodexPages) {
  const auto listed = run_task(runtime, list_codex_targets(chromium->port(), 1000ms));
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.error(),
            "No Codex renderer target on 127.0.0.1:" + std::to_string(chromium->port()) + ": no app:// page targets");
}

}  // namespace
}  // namespace tintorel::cdp
