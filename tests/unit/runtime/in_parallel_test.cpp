/*
 * Runs small coroutine tasks through in_parallel and checks that they overlap, that values keep
 * the order of the input, and that a failure waits for the others. The tasks report through an
 * atomic counter owned by the test, which outlives them because run_task returns only with the
 * outcome.
 */
#include "runtime/in_parallel.hpp"

#include "run_task.hpp"
#include "runtime/runtime.hpp"
#include "runtime/sleep.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace tintorel {
namespace {

using namespace std::chrono_literals;
using testing::run_task;

// Waits until `arrived` counts `all` tasks, then gives `value`: tasks run one after
// another would wait for each other forever.
Task<int> meet_then_give(std::atomic<int>& arrived, int all, int value) {
  ++arrived;
  while (arrived.load() < all) co_await sleep_for(1ms);
  co_return value;
}

Task<int> fail_after(std::chrono::milliseconds pause, std::atomic<int>& ended) {
  co_await sleep_for(pause);
  ++ended;
  throw std::runtime_error("page gone");
}

Task<int> end_after(std::chrono::milliseconds pause, std::atomic<int>& ended) {
  co_await sleep_for(pause);
  ++ended;
  co_return 1;
}

TEST(InParallel, RunsTheTasksSideBySideAndGivesTheirValuesInTheirOrder) {
  Runtime runtime;
  std::atomic<int> arrived = 0;
  std::vector<Task<int>> tasks;
  // The values are unsorted, so a result ordered by value would differ from {3, 1, 2}. The empty
  // list below must end at once with an empty result.
  for (int value : {3, 1, 2}) tasks.push_back(meet_then_give(arrived, 3, value));
  EXPECT_EQ(run_task(runtime, in_parallel(std::move(tasks))), (std::vector<int>{3, 1, 2}));
  EXPECT_TRUE(run_task(runtime, in_parallel(std::vector<Task<int>>())).empty());
}

TEST(InParallel, AFailureIsRethrownOnceEveryTaskHasEnded) {
  Runtime runtime;
  std::atomic<int> ended = 0;
  std::vector<Task<int>> tasks;
  // The failure comes at about 1 ms and the other task ends at about 50 ms, so a count of 2 shows
  // the exception was held back until then.
  tasks.push_back(fail_after(1ms, ended));
  tasks.push_back(end_after(50ms, ended));
  EXPECT_THROW(run_task(runtime, in_parallel(std::move(tasks))), std::runtime_error);
  EXPECT_EQ(ended.load(), 2) << "the slower task was not cut short";
}

}  // namespace
}  // namespace tintorel
