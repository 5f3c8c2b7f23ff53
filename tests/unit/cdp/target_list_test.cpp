/*
 * Polls a FaultPeer's target list over HTTP through list_codex_targets and checks which targets
 * come back, how long the polling lasts and which error is reported. An attempt that gives no
 * usable page is followed by another after a pause of about 350 ms until the deadline, and the
 * failure text then ends with the last attempt's error. The peer counts the requests, so a test
 * can check the number of attempts along with the time taken.
 */
#include "cdp/target_list.hpp"

#include "fault_peer.hpp"
#include "result.hpp"
#include "run_task.hpp"
#include "unused_port.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

namespace tintorel::cdp {
namespace {

using namespace std::chrono_literals;
using testing::FaultPeer;
using testing::run_task;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr const char* two_pages = R"([
  {"id":"W1","title":"Codex","url":"app://-/index.html","type":"page","webSocketDebuggerUrl":"ws://127.0.0.1:1/devtools/page/W1"},
  {"id":"BL","title":"","url":"about:blank","type":"page","webSocketDebuggerUrl":"ws://127.0.0.1:1/devtools/page/BL"},
  {"id":"W2","title":"Codex 2","url":"app://-/index.html#/thread","type":"page","webSocketDebuggerUrl":"ws://127.0.0.1:1/devtools/page/W2"}
])";

class TargetListTest : public ::testing::Test {
 protected:
  Result<std::vector<CdpTarget>> list(std::uint16_t port, std::chrono::milliseconds timeout) {
    return run_task(runtime, list_codex_targets(port, timeout));
  }
  // Builds the full error text around the last attempt's own message, which is the only part that
  // differs between the failures.
  std::string failure(std::uint16_t port, std::string_view last_error) {
    return "No Codex renderer target on 127.0.0.1:" + std::to_string(port) + ": " + std::string(last_error);
  }

  Runtime runtime;
  FaultPeer peer;
};

TEST_F(TargetListTest, KeepsEveryAppPageInTheEndpointsOrder) {
  peer.set_list({{200, two_pages}});
  const auto targets = list(peer.port(), 1200ms);
  ASSERT_TRUE(targets) << targets.error();
  ASSERT_EQ(targets->size(), 2u);
  EXPECT_EQ((*targets)[0].id, "W1");
  EXPECT_EQ((*targets)[1].id, "W2");
  EXPECT_EQ((*targets)[1].title, "Codex 2");
  EXPECT_EQ(peer.list_requests(), 1);
}

// With no time for an attempt there is no error to report, so "timed out" stands in its place.
TEST_F(TargetListTest, ATimeOutOfZeroSendsNothing) {
  EXPECT_EQ(list(peer.port(), 0ms).error(), failure(peer.port(), "timed out"));
  EXPECT_EQ(peer.list_requests(), 0);
}

// A list without app pages, an HTTP error and an unreadable body are all retried rather than
// returned at once. For "[{]" the column is 3 because the count starts at 1 and the third
// character is the one that does not fit.
TEST_F(TargetListTest, PollsUntilTheDeadlineAndReportsTheLastError) {
  const struct {
    FaultPeer::ListAnswer answer;
    const char* last_error;
  } cases[] = {
      {{200, R"([{"id":"B","url":"about:blank","type":"page","webSocketDebuggerUrl":"ws://x"},
                 {"id":"S","url":"app://-/sw.js","type":"service_worker","webSocketDebuggerUrl":"ws://y"}])"},
       "no app:// page targets"},
      {{404, "Not here"}, "HTTP 404 Not Found"},
      {{500, "Host header is specified and is not an IP address or localhost."}, "HTTP 500 Internal Server Error"},
      {{200, R"([{"id":"A","url":"app://-/","type":"page"}])"}, "missing field `webSocketDebuggerUrl`"},
      {{200, "[{]"}, "syntax error at line 1 column 3"},
  };
  for (const auto& c : cases) {
    // A new peer starts its request count at zero for each case and serves the same answer to
    // every attempt.
    FaultPeer fresh;
    fresh.set_list({c.answer});
    const auto start = std::chrono::steady_clock::now();
    const auto targets = list(fresh.port(), 900ms);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(targets) << c.last_error;
    EXPECT_EQ(targets.error(), failure(fresh.port(), c.last_error));
    // Attempts at about 0, 350 and 700 ms; the pause after the last one ends at the
    // deadline. On a loaded machine an attempt may take long enough that only two fit.
    EXPECT_GE(fresh.list_requests(), 2) << c.last_error;
    EXPECT_LE(fresh.list_requests(), 3) << c.last_error;
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 2s);
  }
}

TEST_F(TargetListTest, AnUnreadableAttemptIsFollowedByANormalOne) {
  peer.set_list({{200, R"([{"id":"A","url":"app://-/","type":"page"}])"}, {200, two_pages}});
  const auto start = std::chrono::steady_clock::now();
  const auto targets = list(peer.port(), 5000ms);
  ASSERT_TRUE(targets) << targets.error();
  EXPECT_EQ(targets->size(), 2u);
  EXPECT_EQ(peer.list_requests(), 2);
  // The second attempt succeeds, so the time is one pause between attempts and not the 5 s
  // allowed.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 350ms);
}

TEST_F(TargetListTest, TransportFailuresBecomeTheLastError) {
  const std::uint16_t closed = testing::unused_port();
  EXPECT_EQ(list(closed, 300ms).error(), failure(closed, "Connection refused"));

  // A request that is never answered is cut at the listing's deadline, before its own 1.5 s.
  peer.set_list({{200, "", true}});
  const auto start = std::chrono::steady_clock::now();
  const auto stalled = list(peer.port(), 1000ms);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(stalled);
  // Only the prefix and the word "timeout" are checked, which leaves the rest of the transport's
  // wording open.
  EXPECT_THAT(stalled.error(), StartsWith(failure(peer.port(), "")));
  EXPECT_THAT(stalled.error(), HasSubstr("timeout"));
  EXPECT_GE(took, 1000ms);
  // Staying below 1400 ms proves that the 1 s deadline cut the request, not the request's own 1.5
  // s. No time is left for a second one.
  EXPECT_LT(took, 1400ms);
  EXPECT_EQ(peer.list_requests(), 1);
}

}  // namespace
}  // namespace tintorel::cdp
