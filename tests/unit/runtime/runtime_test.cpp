/*
 * Exercises the two sides of Runtime: coroutines on its executor, and blocking functions handed to
 * run_blocking, whose value or exception comes back through co_await. The last test then shuts the
 * runtime down with both kinds still busy.
 */
#include "runtime/runtime.hpp"

#include "run_task.hpp"
#include "runtime/task.hpp"

#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

namespace tintorel {
namespace {

using namespace std::chrono_literals;
using testing::run_task;

Task<std::string> blocking_outcome(Runtime& runtime, bool fail) {
  auto work = [fail]() -> std::string {
    if (fail) throw std::runtime_error("disk on fire");
    return "done";
  };
  try {
    std::string value = co_await runtime.run_blocking(std::move(work));
    // Asked after the await, this tells where the coroutine was resumed: it must be back on a
    // thread of the executor, not on the one that did the blocking work.
    const bool back_on_tasks = runtime.executor().running_in_this_thread();
    co_return value + (back_on_tasks ? " on a task thread" : " elsewhere");
  } catch (const std::runtime_error& error) {
    co_return std::string("caught: ") + error.what();
  }
}

TEST(Runtime, BlockingWorkGivesItsValueOrItsExceptionToTheAwaitingTask) {
  Runtime runtime;
  EXPECT_EQ(run_task(runtime, blocking_outcome(runtime, false)), "done on a task thread");
  EXPECT_EQ(run_task(runtime, blocking_outcome(runtime, true)), "caught: disk on fire");
  EXPECT_EQ(run_task(runtime, blocking_outcome(runtime, false)), "done on a task thread") << "the pool lives on";
}

// This never returns by itself, so shutdown has to end it from outside; otherwise the test would
// hang.
Task<void> tick_forever() {
  boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor);
  while (true) {
    timer.expires_after(10ms);
    co_await timer.async_wait(boost::asio::use_awaitable);
  }
}

TEST(Runtime, ShutdownEndsEndlessTasksAndWaitsForWorkInProgress) {
  Runtime runtime;
  boost::asio::co_spawn(runtime.executor(), tick_forever(), boost::asio::detached);

  std::promise<void> started;
  std::atomic<bool> finished = false;
  auto slow = [&started, &finished] {
    started.set_value();
    std::this_thread::sleep_for(300ms);
    finished = true;
    return 0;
  };
  boost::asio::co_spawn(runtime.executor(), runtime.run_blocking(std::move(slow)), boost::asio::detached);
  // Shutdown may begin only once the work is really running, or the test would not cover work in
  // progress. The lambda refers to locals of the test, which is a further reason why shutdown must
  // not return before it ends.
  started.get_future().wait();

  runtime.shutdown();
  EXPECT_TRUE(finished) << "shutdown returned while blocking work was still running";
}

}  // namespace
}  // namespace tintorel
