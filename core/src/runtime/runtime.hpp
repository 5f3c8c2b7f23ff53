#pragma once

#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <type_traits>
#include <utility>

namespace tintorel {

// The program's asynchronous runtime: a small pool of threads for coroutine tasks,
// and a separate pool for blocking work (file scans, libcurl, process spawning) so
// that no task thread waits on the system for long.
class Runtime {
 public:
  explicit Runtime(std::size_t task_threads = 2, std::size_t blocking_threads = 4)
      : tasks_(task_threads), blocking_(blocking_threads) {}
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime() { join(); }

  boost::asio::thread_pool::executor_type executor() { return tasks_.get_executor(); }

  // Runs `work` on the blocking pool and resumes the awaiting task on its own executor.
  // A plain function, not a coroutine: g++ 12 destroys a temporary argument of a
  // coroutine twice when it is awaited in place, and lambdas here carry strings.
  template <class Work>
  boost::asio::awaitable<std::invoke_result_t<Work>> run_blocking(Work work) {
    using Result = std::invoke_result_t<Work>;
    return boost::asio::async_initiate<const boost::asio::use_awaitable_t<>, void(Result)>(
        [this](auto handler, Work work) {
          auto guard = boost::asio::make_work_guard(boost::asio::get_associated_executor(handler));
          boost::asio::post(blocking_, [work = std::move(work), handler = std::move(handler),
                                        guard = std::move(guard)]() mutable {
            Result result = work();
            auto executor = guard.get_executor();
            boost::asio::dispatch(executor, [handler = std::move(handler), result = std::move(result)]() mutable {
              std::move(handler)(std::move(result));
            });
          });
        },
        boost::asio::use_awaitable, std::move(work));
  }

  // Waits for every task to end; tasks that never end (the status monitor) must be
  // stopped first with stop().
  void join() {
    tasks_.join();
    blocking_.join();
  }
  void stop() {
    tasks_.stop();
    blocking_.stop();
  }

 private:
  boost::asio::thread_pool tasks_;
  boost::asio::thread_pool blocking_;
};

}  // namespace tintorel
