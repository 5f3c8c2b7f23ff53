#pragma once

#include "runtime/task.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace tintorel {

namespace detail {

// What the tasks of one in_parallel call gave, and the signal that the last has ended.
template <class T>
struct ParallelOutcomes {
  ParallelOutcomes(const boost::asio::any_io_executor& executor, std::size_t count)
      : values(count), exceptions(count), running(count), all_ended(executor, 1) {}

  // Records the outcome of task `index`; true for the last task to end.
  bool record(std::size_t index, std::exception_ptr exception, T value) {
    std::lock_guard lock(mutex);
    if (exception) {
      exceptions[index] = std::move(exception);
    } else {
      values[index] = std::move(value);
    }
    return --running == 0;
  }

  std::mutex mutex;
  std::vector<std::optional<T>> values;
  std::vector<std::exception_ptr> exceptions;
  std::size_t running;
  boost::asio::experimental::concurrent_channel<void(boost::system::error_code)> all_ended;
};

}  // namespace detail

// Runs the tasks side by side and gives their values, in the order of `tasks`, once
// every one has ended. Should one throw, the others still run to their end, and the
// first exception (in that order) is then rethrown. Each task is spawned on its own,
// with no cancellation tied to the others or to the caller: Asio's operation groups
// race on their cancellation slots when their operations end on different threads of
// a pool.
template <class T>
Task<std::vector<T>> in_parallel(std::vector<Task<T>> tasks) {
  if (tasks.empty()) co_return std::vector<T>();
  const auto executor = co_await boost::asio::this_coro::executor;
  auto outcomes = std::make_shared<detail::ParallelOutcomes<T>>(executor, tasks.size());
  for (std::size_t index = 0; index < tasks.size(); ++index) {
    boost::asio::co_spawn(executor, std::move(tasks[index]), [outcomes, index](std::exception_ptr exception, T value) {
      if (outcomes->record(index, std::move(exception), std::move(value))) {
        outcomes->all_ended.try_send(boost::system::error_code());
      }
    });
  }
  co_await outcomes->all_ended.async_receive(boost::asio::use_awaitable);

  for (const std::exception_ptr& exception : outcomes->exceptions) {
    if (exception) std::rethrow_exception(exception);
  }
  std::vector<T> values;
  values.reserve(outcomes->values.size());
  for (std::optional<T>& value : outcomes->values) values.push_back(std::move(*value));
  co_return values;
}

}  // namespace tintorel
