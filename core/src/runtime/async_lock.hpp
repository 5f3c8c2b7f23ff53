#pragma once

#include "runtime/task.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace tintorel {

// A lock that a task waits for without blocking its thread: a channel with room for
// one token; holding the lock means having put the token in. Waiting tasks get it in
// the order they asked for it.
class AsyncLock {
 public:
  class Guard {
   public:
    explicit Guard(AsyncLock& lock) : lock_(&lock) {}
    Guard(Guard&& other) noexcept : lock_(std::exchange(other.lock_, nullptr)) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (lock_ != nullptr) lock_->token_.try_receive([](boost::system::error_code) {});
    }

   private:
    AsyncLock* lock_;
  };

  explicit AsyncLock(const boost::asio::any_io_executor& executor) : token_(executor, 1) {}

  Task<Guard> lock() {
    co_await token_.async_send(boost::system::error_code(), boost::asio::use_awaitable);
    co_return Guard(*this);
  }

 private:
  boost::asio::experimental::concurrent_channel<void(boost::system::error_code)> token_;
};

}  // namespace tintorel
