#pragma once

#include "runtime/task.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <chrono>
#include <exception>
#include <expected>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace tintorel {

// Why a look of a poll did not find what it waits for: the poll keeps waiting, and
// says this of its last look when its time is up.
struct KeepWaiting {
  std::string last_error;
};

// What one look found: the value waited for, or a reason to keep waiting. A look that
// ends the wait for good (the process it waits on has ended) returns that outcome as
// its value, which is then typically a Result of its own.
template <class T>
using Look = std::expected<T, KeepWaiting>;

// Looks with `look` until it finds its value or `limit` has passed, pausing `every`
// between looks. A pause never runs past the limit, and no look starts once the limit
// has passed (with no time at all, none does). Each look is given the time left, so
// that a look's own waits can stay within the limit. The value, or the last look's
// reason to keep waiting when the time is up or a pause is cancelled ("timed out"
// when there was no look).
//
//   poll(2s, 50ms, look)   look: Task<Look<T>>(std::chrono::milliseconds time_left)
template <class LookFunction>
auto poll(std::chrono::milliseconds limit, std::chrono::milliseconds every, LookFunction look)
    -> std::invoke_result_t<LookFunction&, std::chrono::milliseconds> {
  using Found = typename std::invoke_result_t<LookFunction&, std::chrono::milliseconds>::value_type;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const auto time_left = [deadline] {
    return std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  };
  Found found = std::unexpected(KeepWaiting{"timed out"});
  boost::asio::steady_timer pause(co_await boost::asio::this_coro::executor);
  while (time_left() > std::chrono::milliseconds::zero()) {
    found = co_await look(time_left());
    if (found || time_left() <= std::chrono::milliseconds::zero()) break;
    pause.expires_after(std::min(every, time_left()));
    const auto [cancelled] = co_await pause.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
    if (cancelled) break;
  }
  co_return std::move(found);
}

// The same poll for a thread that may block: `look` is a plain function returning a
// Look, and the loop runs on a private event loop of this thread.
template <class LookFunction>
auto poll_blocking(std::chrono::milliseconds limit, std::chrono::milliseconds every, LookFunction look)
    -> std::invoke_result_t<LookFunction&, std::chrono::milliseconds> {
  using Found = std::invoke_result_t<LookFunction&, std::chrono::milliseconds>;
  boost::asio::io_context context;
  auto as_task = [&look](std::chrono::milliseconds time_left) -> Task<Found> { co_return look(time_left); };
  std::optional<Found> found;
  auto run = [&]() -> Task<void> { found.emplace(co_await poll(limit, every, as_task)); };
  boost::asio::co_spawn(context, run(), [](std::exception_ptr failure) {
    if (failure) std::rethrow_exception(failure);
  });
  context.run();
  return std::move(*found);
}

}  // namespace tintorel
