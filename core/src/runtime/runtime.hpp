#pragma once

#include "runtime/task.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <type_traits>
#include <utility>

namespace tintorel {

// The program's asynchronous runtime: a small pool of threads for coroutine tasks,
// a separate pool for blocking work (file scans, libcurl, process spawning) so that no
// task thread waits on the system for long, and a pool of its own for network work
// that a server may slow down at will (preview pictures), so that it can never hold
// the threads the commands need; its size is how many such transfers run at a time.
class Runtime {
 public:
  explicit Runtime(std::size_t task_threads = 2, std::size_t blocking_threads = 4, std::size_t network_threads = 4)
      : tasks_(task_threads), blocking_(blocking_threads), network_(network_threads) {}
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime() { join(); }

  boost::asio::thread_pool::executor_type executor() { return tasks_.get_executor(); }

  // Runs `work` on the blocking pool and resumes the awaiting task on its own executor
  // with work's value; an exception that `work` throws is rethrown in the awaiting task.
  // A plain function, not a coroutine: g++ 12 destroys a temporary argument of a
  // coroutine twice when it is awaited in place, and lambdas here carry strings.
  template <class Work>
  Task<std::invoke_result_t<Work&>> run_blocking(Work work) {
    return run_on(blocking_, std::move(work));
  }

  // The same on the network pool.
  template <class Work>
  Task<std::invoke_result_t<Work&>> run_network(Work work) {
    return run_on(network_, std::move(work));
  }

  // Waits for every task to end; tasks that never end (the status monitor) must be
  // stopped first: see shutdown().
  void join() {
    tasks_.join();
    blocking_.join();
    network_.join();
  }
  // Stops the pools: threads finish the handler they are running and take no other.
  // Returns at once; the threads may still be running.
  void stop() {
    tasks_.stop();
    blocking_.stop();
    network_.stop();
  }
  // Stops the pools and waits until their threads have ended, so that nothing runs
  // any more when objects the tasks use are destroyed. Call it from a thread of
  // none of the pools (a pool cannot join itself), before destroying what tasks refer to.
  void shutdown() {
    stop();
    join();
  }

 private:
  template <class Work>
  static Task<std::invoke_result_t<Work&>> run_on(boost::asio::thread_pool& pool, Work work) {
    using Value = std::invoke_result_t<Work&>;
    // co_spawn keeps the function object alive while its coroutine runs.
    return boost::asio::co_spawn(
        pool, [work = std::move(work)]() mutable -> Task<Value> { co_return work(); }, boost::asio::use_awaitable);
  }

  boost::asio::thread_pool tasks_;
  boost::asio::thread_pool blocking_;
  boost::asio::thread_pool network_;
};

}  // namespace tintorel
