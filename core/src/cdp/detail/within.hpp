#pragma once

#include "runtime/task.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <chrono>
#include <optional>
#include <variant>

namespace tintorel::cdp::detail {

// Runs `task` on a strand of the current executor: its operations and their
// completions never run on two threads at once.
template <class T>
Task<T> on_new_strand(Task<T> task) {
  auto strand = boost::asio::make_strand(co_await boost::asio::this_coro::executor);
  co_return co_await boost::asio::co_spawn(strand, std::move(task), boost::asio::use_awaitable);
}

template <class T>
Task<std::optional<T>> race_with_timer(std::chrono::milliseconds limit,
                                                         Task<T> task) {
  using namespace boost::asio::experimental::awaitable_operators;
  boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, limit);
  auto outcome = co_await (std::move(task) || timer.async_wait(boost::asio::use_awaitable));
  if (outcome.index() == 1) co_return std::nullopt;
  co_return std::get<0>(std::move(outcome));
}

// Runs `task` until it completes or `limit` passes, whichever comes first; the loser is
// cancelled. nullopt: the time ran out.
template <class T>
Task<std::optional<T>> within(std::chrono::milliseconds limit, Task<T> task) {
  return on_new_strand(race_with_timer(limit, std::move(task)));
}

}  // namespace tintorel::cdp::detail
