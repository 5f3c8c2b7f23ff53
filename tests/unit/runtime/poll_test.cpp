/*
 * Drives poll and poll_blocking with looks that succeed late, never, or give up, and checks the
 * outcome, the number of looks and the time taken. CountedLook records its calls through pointers
 * into the test's local variables, so those must live until the wait ends. Limits and pauses are
 * chosen far apart so that the elapsed time tells which of them was in force.
 */
#include "runtime/poll.hpp"

#include "result.hpp"
#include "run_task.hpp"
#include "runtime/runtime.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace tintorel {
namespace {

using namespace std::chrono_literals;
using testing::run_task;

// A look that finds `value` at its `finding_look`-th call and says which look it was
// before that; it keeps the time left it was given at each call.
struct CountedLook {
  int finding_look;
  int value;
  int* looks;
  std::vector<std::chrono::milliseconds>* time_left;

  // With finding_look 3, the first two calls give the reasons "look 1" and "look 2" and the third
  // gives the value. A finding_look of 1000 is out of reach within the limits used here.
  Look<int> operator()(std::chrono::milliseconds left) const {
    time_left->push_back(left);
    if (++*looks >= finding_look) return value;
    return std::unexpected(KeepWaiting{"look " + std::to_string(*looks)});
  }
};

TEST(Poll, GivesTheValueOfTheFirstLookThatFindsIt) {
  Runtime runtime;
  int looks = 0;
  std::vector<std::chrono::milliseconds> time_left;
  const CountedLook counted{.finding_look = 3, .value = 42, .looks = &looks, .time_left = &time_left};
  // The coroutine takes a copy of the struct, yet looks still counts up in the test because the
  // copy holds the same pointers.
  auto look = [counted](std::chrono::milliseconds left) -> Task<Look<int>> { co_return counted(left); };
  const auto found = run_task(runtime, poll(10s, 1ms, look));
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, 42);
  EXPECT_EQ(looks, 3);
}

TEST(Poll, ReportsTheLastLooksReasonWhenTheTimeIsUp) {
  int looks = 0;
  std::vector<std::chrono::milliseconds> time_left;
  const auto found =
      poll_blocking(200ms, 20ms, CountedLook{.finding_look = 1000, .value = 0, .looks = &looks, .time_left = &time_left});
  ASSERT_FALSE(found.has_value());
  EXPECT_GE(looks, 2);
  EXPECT_EQ(found.error().last_error, "look " + std::to_string(looks));
  // Each look is told what is left of the limit.
  EXPECT_LE(time_left.front(), 200ms);
  // Time left must shrink strictly: with a 20 ms pause between looks, two equal values would mean
  // the limit was not counted down.
  for (std::size_t i = 1; i < time_left.size(); ++i) EXPECT_LT(time_left[i], time_left[i - 1]) << "look " << i + 1;
}

TEST(Poll, NoPauseRunsPastTheLimit) {
  int looks = 0;
  std::vector<std::chrono::milliseconds> time_left;
  const auto started = std::chrono::steady_clock::now();
  // The pause of 5 s is longer than the limit of 200 ms. It has to be cut to the time left, which
  // leaves room for just one look.
  const auto found =
      poll_blocking(200ms, 5s, CountedLook{.finding_look = 1000, .value = 0, .looks = &looks, .time_left = &time_left});
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(found.has_value());
  EXPECT_EQ(found.error().last_error, "look 1");
  EXPECT_GE(took, 200ms);
  EXPECT_LT(took, 5s);
}

TEST(Poll, WithNoTimeLeftItDoesNotLook) {
  int looks = 0;
  std::vector<std::chrono::milliseconds> time_left;
  // This look would find its value at the first call, so a failure with a count of 0 proves it was
  // never called.
  const auto found =
      poll_blocking(0ms, 1s, CountedLook{.finding_look = 1, .value = 7, .looks = &looks, .time_left = &time_left});
  ASSERT_FALSE(found.has_value());
  EXPECT_EQ(found.error().last_error, "timed out");
  EXPECT_EQ(looks, 0);
}

// A look can end the wait for good: its value is then the failure, given at once.
TEST(Poll, ALookThatGivesUpEndsTheWaitWithItsOutcome) {
  Runtime runtime;
  auto look = [](std::chrono::milliseconds) -> Task<Look<Result<int>>> {
    co_return Result<int>(std::unexpected("the program ended"));
  };
  const auto started = std::chrono::steady_clock::now();
  // One pause alone would take 30 s, so ending sooner shows there was none. The result has two
  // layers: the outer one holds a value because the look decided, and the inner one carries the
  // failure.
  const auto found = run_task(runtime, poll(60s, 30s, look));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
  ASSERT_TRUE(found.has_value());
  ASSERT_FALSE(found->has_value());
  EXPECT_EQ(found->error(), "the program ended");
}

}  // namespace
}  // namespace tintorel
