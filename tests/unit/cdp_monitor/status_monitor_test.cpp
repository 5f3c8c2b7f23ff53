/*
 * Starts run_status_monitor as a background coroutine against a FaultPeer and watches the events
 * it emits through a RecordingShell. The monitor probes the port held in context.monitor, stores
 * the resulting status there and emits it, then pauses before the next probe. The test reads both
 * the events and the stored status, and changes the port while the monitor runs.
 */
#include "cdp_monitor/status_monitor.hpp"

#include "fault_peer.hpp"
#include "recording_shell.hpp"
#include "temp_dir.hpp"
#include "unused_port.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tintorel::app {
namespace {

using namespace std::chrono_literals;
using testing::FaultPeer;
using testing::RecordingShell;

class StatusMonitorTest : public ::testing::Test {
 protected:
  // The monitor is spawned detached and keeps using context, so the runtime has to be stopped and
  // joined before the members are destroyed. The context, declared last, would be the first to go.
  void TearDown() override {
    runtime.stop();
    runtime.join();
  }

  // Waits until `count` events have been emitted, or 15 s.
  std::vector<RecordingShell::Event> events(std::size_t count) {
    // Returns whatever is there when the time is up, so callers check the size before they index.
    for (int i = 0; i < 1500 && shell.events().size() < count; ++i) std::this_thread::sleep_for(10ms);
    return shell.events();
  }

  testing::TempDir root;
  FaultPeer codex;
  Runtime runtime;
  RecordingShell shell;
  testing::ScriptedLauncher launcher{std::unexpected(std::string("unused"))};
  // Declared after everything it is built from, so those members exist before it and outlive it.
  AppContext context{runtime, shell, launcher, AppPaths::inside(root.path()), codex.port()};
};

TEST_F(StatusMonitorTest, EmitsEveryProbeAndFollowsThePortInForce) {
  codex.set_list({{200, R"([
    {"id":"W1","title":"Codex","url":"app://-/index.html","type":"page","webSocketDebuggerUrl":"ws://127.0.0.1:1/a"},
    {"id":"SW","title":"","url":"app://-/sw.js","type":"service_worker","webSocketDebuggerUrl":"ws://127.0.0.1:1/b"},
    {"id":"W2","title":"Codex","url":"app://-/index.html#/thread","type":"page","webSocketDebuggerUrl":"ws://127.0.0.1:1/c"}
  ])"}});
  // The service worker is left out, which makes targetCount 2, and each target is reduced to id,
  // title and url.
  const std::string reachable =
      R"({"connected":true,"port":)" + std::to_string(codex.port()) +
      R"(,"targetCount":2,"targets":[{"id":"W1","title":"Codex","url":"app://-/index.html"},)"
      R"({"id":"W2","title":"Codex","url":"app://-/index.html#/thread"}],"message":"Codex CDP reachable"})";

  const auto start = std::chrono::steady_clock::now();
  boost::asio::co_spawn(runtime.executor(), run_status_monitor(context), boost::asio::detached);
  auto emitted = events(2);
  ASSERT_EQ(emitted.size(), 2u);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 2s);  // the pause between probes
  for (const auto& event : emitted) {
    EXPECT_EQ(event.name, "cdp-status");
    EXPECT_EQ(boost::json::serialize(event.payload), reachable);  // the same status is emitted again
  }
  // The stored status has to match what was emitted.
  EXPECT_EQ(boost::json::serialize(to_json(context.monitor.status())), reachable);

  const std::uint16_t closed = testing::unused_port();
  // The running monitor is not restarted; it picks up the port at its next probe, so the third
  // event is the first to show the closed one.
  context.monitor.change_port(closed);
  // The monitor is in its pause: the next probe reads the new port.
  emitted = events(3);
  ASSERT_EQ(emitted.size(), 3u);
  EXPECT_EQ(boost::json::serialize(emitted[2].payload),
            R"({"connected":false,"port":)" + std::to_string(closed) +
                R"(,"targetCount":0,"targets":[],"message":"No Codex renderer target on 127.0.0.1:)" +
                std::to_string(closed) + R"(: Connection refused"})");
  EXPECT_EQ(context.monitor.status().port, closed);
  EXPECT_FALSE(context.monitor.status().connected);
}

}  // namespace
}  // namespace tintorel::app
