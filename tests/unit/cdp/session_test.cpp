/*
 * Runs CdpSession against FaultPeer, a scripted page on a real socket, and checks how calls end:
 * by reply, error, time-out, failed send or closing. A test gives the peer a script that maps each
 * command to the frames sent back, connects, and then makes calls through the fixture, either
 * blocking until the result is there or leaving a call pending as a future. Where a test needs a
 * call to be in flight, it first waits until the peer has received that command. The session's own
 * Page.enable takes id 1, so the first command of a test has id 2.
 */
#include "cdp/session.hpp"

#include "fault_peer.hpp"
#include "run_task.hpp"
#include "shown.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/json/serialize.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>
#include <thread>

namespace tintorel::cdp {
namespace {

using testing::shown;
using namespace std::chrono_literals;
using testing::FaultPeer;
using testing::run_task;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Steps = std::vector<FaultPeer::Step>;

// Both helpers throw when the member is missing or has another type, so a command without a usable
// id or method cannot pass unnoticed through a script.
std::uint64_t id_of(const boost::json::object& command) { return command.at("id").to_number<std::uint64_t>(); }
std::string method_of(const boost::json::object& command) { return std::string(command.at("method").as_string()); }

// A frame whose header announces one byte more than a session accepts.
std::string oversized_frame_header() {
  // 0x81 starts a final text frame, and a length field of 0x7f says that the real length follows
  // in eight bytes.
  std::string header = "\x81\x7f";
  const std::uint64_t length = 64ull * 1024 * 1024 + 1;
  // WebSocket lengths are big-endian, so the highest byte goes first: 67108865 becomes 00 00 00 00
  // 04 00 00 01. No payload follows; the announced length alone has to end the session.
  for (int shift = 56; shift >= 0; shift -= 8) header.push_back(static_cast<char>((length >> shift) & 0xff));
  return header;
}

// Drives the session's coroutines from ordinary test code. Sessions are locals of the test bodies,
// so they are destroyed before the runtime and the peer held here.
class SessionTest : public ::testing::Test {
 protected:
  std::unique_ptr<CdpSession> connect(std::chrono::milliseconds timeout = 2000ms) {
    auto session = run_task(runtime, CdpSession::connect(peer.target(), timeout));
    // ASSERT_TRUE cannot be used in a function that returns a value. The failure is recorded here
    // and null returned, which is why each caller asserts on the pointer before using it.
    if (!session) ADD_FAILURE() << session.error();
    return session ? std::move(*session) : nullptr;
  }
  Result<boost::json::value> call(CdpSession& session, std::string method, std::chrono::milliseconds timeout = 2000ms) {
    return run_task(runtime, session.call(std::move(method), {}, timeout));
  }
  // Returns while the call is still pending. The session has to outlive the returned future's
  // call, so tests wait for the future before they end.
  std::future<Result<boost::json::value>> start_call(CdpSession& session, std::string method) {
    return boost::asio::co_spawn(runtime.executor(), session.call(std::move(method), {}, 5000ms),
                                 boost::asio::use_future);
  }
  // Waits until the page has received `count` commands after the Page.enable of connect.
  static void wait_until_received(const FaultPeer& page, std::size_t count) {
    while (page.commands().size() < 1 + count) std::this_thread::sleep_for(1ms);
  }

  Runtime runtime;
  FaultPeer peer;
};

// Commands are compared as serialized text, which also fixes the order of their members, since a
// Boost.JSON object keeps insertion order. The runImmediately member is sent only when asked for:
// the fourth command leaves it out, the fifth has it as true.
TEST_F(SessionTest, CommandsAreFramedWithIdsFromOne) {
  auto session = connect();
  ASSERT_TRUE(session);
  EXPECT_EQ(shown(call(*session, "Browser.getVersion")), "{}");
  // The peer's reply has an empty result with no inner value, which evaluate turns into null.
  EXPECT_EQ(shown(run_task(runtime, session->evaluate("1+1"))), "null");
  EXPECT_EQ(shown(run_task(runtime, session->add_script_on_new_document("a = \"\\\n\""))), "{}");
  EXPECT_EQ(shown(run_task(runtime, session->add_script_on_new_document("b", true))), "{}");
  const auto commands = peer.commands();
  ASSERT_EQ(commands.size(), 5u);
  EXPECT_EQ(boost::json::serialize(commands[0]), R"({"id":1,"method":"Page.enable","params":{}})");
  EXPECT_EQ(boost::json::serialize(commands[1]), R"({"id":2,"method":"Browser.getVersion","params":{}})");
  EXPECT_EQ(boost::json::serialize(commands[2]),
            R"({"id":3,"method":"Runtime.evaluate","params":{"expression":"1+1","awaitPromise":true,)"
            R"("returnByValue":true,"userGesture":false}})");
  EXPECT_EQ(boost::json::serialize(commands[3]),
            R"({"id":4,"method":"Page.addScriptToEvaluateOnNewDocument","params":{"source":"a = \"\\\n\""}})");
  EXPECT_EQ(boost::json::serialize(commands[4]),
            R"({"id":5,"method":"Page.addScriptToEvaluateOnNewDocument","params":{"source":"b","runImmediately":true}})");
}

// Checks through a live session what a reply's error, missing result or exceptionDetails turns
// into for the caller. The empty exceptionDetails object offers neither description nor text, so
// evaluate falls back to its fixed phrase.
TEST_F(SessionTest, ErrorRepliesAndRepliesWithoutResult) {
  peer.set_script([](const boost::json::object& command) -> Steps {
    const auto id = std::to_string(id_of(command));
    const std::string method = method_of(command);
    if (method == "Context") {
      return {FaultPeer::text(R"({"id":)" + id + R"(,"error":{"code":-32000,"message":"Cannot find context"}})")};
    }
    if (method == "Bare") return {FaultPeer::text(R"({"id":)" + id + R"(,"error":{}})")};
    if (method == "NoResult") return {FaultPeer::text(R"({"id":)" + id + "}")};
    if (method == "Runtime.evaluate") return {FaultPeer::text(R"({"id":)" + id + R"(,"result":{"exceptionDetails":{}}})")};
    return {FaultPeer::reply(id_of(command), "other")};
  });
  auto session = connect();
  ASSERT_TRUE(session);
  EXPECT_EQ(shown(call(*session, "Context")), "error: Cannot find context (-32000)");
  EXPECT_EQ(shown(call(*session, "Bare")), "error: CDP error (0)");
  EXPECT_EQ(shown(call(*session, "NoResult")), "null");
  EXPECT_EQ(shown(run_task(runtime, session->evaluate("throw 1"))),
            "error: Renderer evaluation failed: unknown evaluation error");
  // A failed call leaves the session usable.
  EXPECT_EQ(shown(call(*session, "Next")), "\"other\"");
}

// Each strange id is built from the id of the command being waited for. For id 2 the page sends
// "2", -2 and 2.5, so a reader that converted ids loosely would complete the call with the wrong
// value.
TEST_F(SessionTest, EventsAndStrangeIdsCompleteNothing) {
  peer.set_script([](const boost::json::object& command) -> Steps {
    const auto id = std::to_string(id_of(command));
    // The binary frame is written as two literals because a hex escape takes every hex digit after
    // it: in one literal, a, b and c would become part of \x03.
    Steps steps = {FaultPeer::text(R"({"id":")" + id + R"(","result":"string id"})"),
                   FaultPeer::text(R"({"id":-)" + id + R"(,"result":"negative id"})"),
                   FaultPeer::text(R"({"id":)" + id + R"(.5,"result":"fraction"})"),
                   FaultPeer::text("not json"),
                   FaultPeer::raw("\x82\x03" "abc")};  // a binary frame
    // The events come before the real reply, so the session has to read through all of them to
    // finish the call. The second call repeats this and shows that the first flood left the
    // session working.
    for (int i = 0; i < 2000; ++i) {
      steps.push_back(FaultPeer::text(R"({"method":"Runtime.consoleAPICalled","params":{"type":"log","n":)" +
                                      std::to_string(i) + "}}"));
    }
    steps.push_back(FaultPeer::reply(id_of(command), "the reply"));
    return steps;
  });
  auto session = connect();
  ASSERT_TRUE(session);
  EXPECT_EQ(shown(call(*session, "Flood", 20000ms)), "\"the reply\"");
  EXPECT_EQ(shown(call(*session, "Flood", 20000ms)), "\"the reply\"");
}

TEST_F(SessionTest, ConcurrentCallsAreMatchedById) {
  // The page holds every "Hold" command and answers them all, newest first, when
  // "Release" arrives.
  std::vector<std::uint64_t> held;
  peer.set_script([&held](const boost::json::object& command) -> Steps {
    if (method_of(command) == "Hold") {
      held.push_back(id_of(command));
      return {};
    }
    Steps steps;
    // Every held command is answered with its own id as the result, in the reverse of arrival
    // order, so matching replies to calls by order would not work.
    for (auto id = held.rbegin(); id != held.rend(); ++id) steps.push_back(FaultPeer::reply(*id, *id));
    steps.push_back(FaultPeer::reply(id_of(command), "released"));
    return steps;
  });
  auto session = connect();
  ASSERT_TRUE(session);
  constexpr int count = 20;
  std::vector<std::future<Result<boost::json::value>>> calls;
  for (int i = 0; i < count; ++i) calls.push_back(start_call(*session, "Hold"));
  // "Release" may go out only when all twenty are held; one arriving later would never be
  // answered.
  wait_until_received(peer, count);
  EXPECT_EQ(shown(call(*session, "Release")), "\"released\"");
  std::vector<Result<boost::json::value>> results;
  for (auto& call : calls) results.push_back(call.get());
  // A set makes the check independent of the order in which the started calls got their ids.
  // Twenty different answers starting at 2 mean that no reply was lost or delivered twice.
  std::set<std::uint64_t> answered;
  for (const auto& result : results) {
    ASSERT_TRUE(result) << result.error();
    answered.insert(result->to_number<std::uint64_t>());
  }
  EXPECT_EQ(answered.size(), std::size_t{count});
  EXPECT_EQ(*answered.begin(), 2u);
}

// The reply to "Stall" is held back until the next command, when it arrives just ahead of that
// command's own reply. If the timed-out call had left something behind, or replies went to whoever
// waits, "Next" would receive "late".
TEST_F(SessionTest, AnUnansweredCallTimesOutAndItsLateReplyIsDropped) {
  std::uint64_t stalled = 0;
  peer.set_script([&stalled](const boost::json::object& command) -> Steps {
    if (method_of(command) == "Stall") {
      stalled = id_of(command);
      return {};
    }
    return {FaultPeer::reply(stalled, "late"), FaultPeer::reply(id_of(command), "on time")};
  });
  auto session = connect();
  ASSERT_TRUE(session);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(shown(call(*session, "Stall", 300ms)), "error: CDP request timed out: Stall");
  // The lower bound shows that the call used its whole 300 ms and did not fail early with the same
  // text.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
  EXPECT_EQ(shown(call(*session, "Next")), "\"on time\"");
}

TEST_F(SessionTest, AFrameThePageDoesNotTakeFailsToSend) {
  // While the page is busy with one command it reads nothing more, until the test lets
  // it go; 32 MiB do not fit in the loopback socket's buffers.
  auto release = std::make_shared<std::promise<void>>();
  // A shared_future can be copied into the script and waited on for every command. Once the
  // promise is set, later waits return at once.
  std::shared_future<void> released = release->get_future().share();
  peer.set_script([released](const boost::json::object& command) -> Steps {
    released.wait();
    return {FaultPeer::reply(id_of(command), nullptr)};
  });
  auto session = connect();
  ASSERT_TRUE(session);
  boost::json::object params{{"data", std::string(32 << 20, 'x')}};
  auto busy = start_call(*session, "Busy");
  // "Busy" has to reach the page before "Big" is sent; otherwise the page could still be reading
  // and take the large frame.
  wait_until_received(peer, 1);
  EXPECT_EQ(shown(run_task(runtime, session->call("Big", std::move(params), 300ms))),
            "error: CDP send failed: timed out");
  // Lets the script return so the page can go on. How "Busy" ends does not matter here, but it has
  // to end before the session it runs on is destroyed.
  release->set_value();
  busy.wait();
}

TEST_F(SessionTest, LargeExpressionsAndSourcesWaitPastTheRequestTimeOut) {
  // The page answers after 1.5 s: too late for the session's 1 s, in time for large texts.
  peer.set_script([](const boost::json::object& command) -> Steps {
    std::this_thread::sleep_for(1500ms);
    // One reply serves both kinds of call: evaluate picks the inner value "slow", while
    // add_script_on_new_document returns the whole object.
    return {FaultPeer::reply(id_of(command), boost::json::object{{"result", {{"value", "slow"}}}, {"identifier", "1"}})};
  });
  auto session = connect(1000ms);
  ASSERT_TRUE(session);
  // With its quotes this text has 500,002 characters and gets the longer wait. The one further
  // down has 499,998 plus two quotes, exactly 500,000, and still times out after the session's 1
  // s.
  const std::string large = "'" + std::string(500'000, 'x') + "'";
  EXPECT_EQ(shown(run_task(runtime, session->evaluate(large))), "\"slow\"");
  EXPECT_EQ(shown(run_task(runtime, session->add_script_on_new_document(large))),
            R"({"result":{"value":"slow"},"identifier":"1"})");
  EXPECT_EQ(shown(run_task(runtime, session->evaluate("'" + std::string(499'998, 'x') + "'"))),
            "error: CDP request timed out: Runtime.evaluate");
  // Removing a script carries only its identifier, so the session's ordinary time-out applies.
  const auto removed = run_task(runtime, session->remove_script_on_new_document("1"));
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error(), "CDP request timed out: Page.removeScriptToEvaluateOnNewDocument");
}

// A Close frame and an oversized frame have to look the same to callers. The call that triggered
// the ending and the one already waiting both fail with "CDP socket closed", and a call made
// afterwards is told that the session is closed.
TEST_F(SessionTest, TheSocketEndingFailsWhatWaitsAndClosesTheSession) {
  const struct {
    const char* name;
    FaultPeer::Step ending;
  } cases[] = {
      {"Close frame", FaultPeer::close()},
      {"frame over 64 MiB", FaultPeer::raw(oversized_frame_header())},
  };
  for (const auto& c : cases) {
    // Each case ends its connection, so each gets a peer and a session of its own.
    FaultPeer fresh;
    fresh.set_script([&](const boost::json::object& command) -> Steps {
      if (method_of(command) == "End") return {c.ending};
      return {};
    });
    auto session = run_task(runtime, CdpSession::connect(fresh.target(), 5000ms));
    ASSERT_TRUE(session) << session.error();
    auto waiting = start_call(**session, "Wait");
    wait_until_received(fresh, 1);
    EXPECT_EQ(shown(call(**session, "End")), "error: CDP socket closed") << c.name;
    EXPECT_EQ(shown(waiting.get()), "error: CDP socket closed") << c.name;
    EXPECT_EQ(shown(run_task(runtime, (*session)->call("After", {}, 5000ms))), "error: CDP session is closed")
        << c.name;
  }
}

// After a local close() the waiting call reports "CDP session closed", not the "CDP socket closed"
// of a connection ended by the page. Later calls get "CDP session is closed" in both situations.
TEST_F(SessionTest, ClosingFailsWhatWaitsAndLaterCalls) {
  peer.set_script([](const boost::json::object&) -> Steps { return {}; });
  auto session = connect();
  ASSERT_TRUE(session);
  auto waiting = start_call(*session, "Wait");
  // Without this wait close() could come first, and the call would fail as one made too late
  // instead of one cut off.
  wait_until_received(peer, 1);
  run_task(runtime, session->close());
  EXPECT_EQ(shown(waiting.get()), "error: CDP session closed");
  EXPECT_EQ(shown(call(*session, "After")), "error: CDP session is closed");
}

TEST_F(SessionTest, ClosingWaitsBrieflyForAPageThatDoesNotAnswerTheClose) {
  // While the page is busy with one command it reads nothing, the Close frame included,
  // until the test lets it go after close() has returned.
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  peer.set_script([released](const boost::json::object& command) -> Steps {
    released.wait();
    return {FaultPeer::reply(id_of(command), nullptr)};
  });
  auto session = connect(60000ms);
  ASSERT_TRUE(session);
  auto busy = start_call(*session, "Busy");
  wait_until_received(peer, 1);
  const auto start = std::chrono::steady_clock::now();
  run_task(runtime, session->close());
  const auto took = std::chrono::steady_clock::now() - start;
  // Released before the checks, so that the page is let go whatever they find.
  release->set_value();
  // close() waits at least 2 s for the page's answer, then gives up. The session's time-out is set
  // to 60 s so that the upper bound can tell the two limits apart.
  EXPECT_GE(took, 2000ms);
  EXPECT_LT(took, 30000ms) << "not the session's 60 s";
  // The page was released only after close() had returned, so its reply comes too late and the
  // call keeps the error from the closing.
  EXPECT_EQ(shown(busy.get()), "error: CDP session closed");
}

// The name localhost has to be resolved before the socket can connect, unlike a numeric address.
TEST_F(SessionTest, AHostNameIsLookedUp) {
  CdpTarget target = peer.target();
  target.web_socket_debugger_url = "ws://localhost:" + std::to_string(peer.port()) + "/devtools/page/fault";
  auto session = run_task(runtime, CdpSession::connect(target, 2000ms));
  ASSERT_TRUE(session) << session.error();
  EXPECT_EQ(shown(call(**session, "Browser.getVersion")), "{}");
}

TEST_F(SessionTest, ConnectFailures) {
  FaultPeer refusing;
  refusing.refuse_websocket();
  boost::asio::io_context context;
  // Port 0 lets the system pick a free port. The listening socket lets the TCP connection be made
  // although nothing accepts it, so it is the unanswered WebSocket handshake that has to run into
  // the time-out.
  boost::asio::ip::tcp::acceptor silent(context, {boost::asio::ip::address_v4::loopback(), 0});  // never accepts

  auto connected = run_task(runtime, CdpSession::connect(refusing.target(), 2000ms));
  ASSERT_FALSE(connected);
  EXPECT_THAT(connected.error(), StartsWith("CDP connect failed: "));
  EXPECT_THAT(connected.error(), HasSubstr("declined"));

  CdpTarget target = peer.target();
  target.web_socket_debugger_url = "ws://127.0.0.1:" + std::to_string(silent.local_endpoint().port()) + "/devtools/page/x";
  const auto start = std::chrono::steady_clock::now();
  connected = run_task(runtime, CdpSession::connect(target, 300ms));
  ASSERT_FALSE(connected);
  EXPECT_EQ(connected.error(), "CDP socket open timed out");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);

  // Only the scheme is wrong here. The error repeats the URL in full, so the exact text can be
  // compared.
  target.web_socket_debugger_url = "http://127.0.0.1/devtools/page/x";
  connected = run_task(runtime, CdpSession::connect(target, 300ms));
  ASSERT_FALSE(connected);
  EXPECT_EQ(connected.error(), "CDP connect failed: not a ws:// URL: http://127.0.0.1/devtools/page/x");
}

}  // namespace
}  // namespace tintorel::cdp
