#pragma once

#include "runtime/task.hpp"
#include "runtime/runtime.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

namespace tintorel::testing {

// Runs a task on the runtime and waits for its value.
template <class T>
T run_task(Runtime& runtime, Task<T> task) {
  return boost::asio::co_spawn(runtime.executor(), std::move(task), boost::asio::use_future).get();
}

}  // namespace tintorel::testing
