/*
 * Pushes events into PageEvents and takes them out as one JSON batch, counting how often the
 * window was asked to wake. An event counts only if its name was listened to beforehand, and
 * take() empties the queue, which makes the next push ask again.
 */
#include "shell/page_events.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tintorel::app {
namespace {

// A window's thread that can be asked to take the batch, or refuse to be asked.
struct Wakes {
  int asked = 0;
  bool answers = true;
  // The callback holds this, so a Wakes must stay where it was built.
  PageEvents events{[this] {
    ++asked;
    return answers;
  }};
};

TEST(PageEvents, BatchesWhatThePageListensToAndWakesTheWindowOncePerBatch) {
  Wakes window;
  window.events.listen("status");
  window.events.push("status", R"({"port":9222})");
  window.events.push("unheard", "1");
  window.events.push("status", "null");
  EXPECT_EQ(window.asked, 1);
  EXPECT_EQ(window.events.take(), R"([["status",{"port":9222}],["status",null]])");
  EXPECT_EQ(window.events.take(), std::nullopt);
  window.events.push("status", "2");
  EXPECT_EQ(window.asked, 2);
}

TEST(PageEvents, AWakeThatCouldNotBeAskedIsAskedAgainByTheNextPush) {
  Wakes window;
  window.events.listen("log");
  window.answers = false;
  window.events.push("log", "1");
  window.answers = true;
  window.events.push("log", "2");
  window.events.push("log", "3");
  // The first push asks and is refused, the second asks again and is accepted, and the third finds
  // a wake pending. The refused event is still in the batch.
  EXPECT_EQ(window.asked, 2);
  EXPECT_EQ(window.events.take(), R"([["log",1],["log",2],["log",3]])");
}

TEST(PageEvents, ANewDocumentHearsNothingOfTheOldOne) {
  Wakes window;
  window.events.listen("log");
  window.events.push("log", "1");
  window.events.forget_listeners();
  window.events.push("log", "2");
  EXPECT_EQ(window.events.take(), std::nullopt);
}

TEST(PageEvents, AWindowThatDoesNotKeepUpLosesTheEventsPastTheLimit) {
  Wakes window;
  window.events.listen("log");
  // Events 0 to 999 fill the limit of 1000, so the newest one, 1000, is dropped and the oldest are
  // kept.
  for (int i = 0; i < 1001; ++i) window.events.push("log", std::to_string(i));
  const auto batch = window.events.take();
  ASSERT_TRUE(batch);
  EXPECT_NE(batch->find(R"(["log",999])"), std::string::npos);
  EXPECT_EQ(batch->find(R"(["log",1000])"), std::string::npos);
}

}  // namespace
}  // namespace tintorel::app
