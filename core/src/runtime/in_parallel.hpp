#pragma once

#include "runtime/task.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <exception>
#include <utility>
#include <vector>

namespace tintorel {

// Runs the tasks side by side and gives their values, in the order of `tasks`, once
// every one has ended. Should one throw, the others still run to their end, and the
// first exception (in that order) is then rethrown.
template <class T>
Task<std::vector<T>> in_parallel(std::vector<Task<T>> tasks) {
  if (tasks.empty()) co_return std::vector<T>();
  const auto executor = co_await boost::asio::this_coro::executor;
  using Spawned = decltype(boost::asio::co_spawn(executor, std::move(tasks.front()), boost::asio::deferred));
  std::vector<Spawned> spawned;
  spawned.reserve(tasks.size());
  for (Task<T>& task : tasks) spawned.push_back(boost::asio::co_spawn(executor, std::move(task), boost::asio::deferred));
  auto [order, exceptions, values] = co_await boost::asio::experimental::make_parallel_group(std::move(spawned))
                                         .async_wait(boost::asio::experimental::wait_for_all(), boost::asio::use_awaitable);
  for (const std::exception_ptr& exception : exceptions) {
    if (exception) std::rethrow_exception(exception);
  }
  co_return std::move(values);
}

}  // namespace tintorel
