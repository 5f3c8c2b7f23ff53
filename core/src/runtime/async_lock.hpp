#pragma once

#include "runtime/task.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <memory>
#include <utility>

namespace tintorel {

// A lock that a task waits for without blocking its thread: a channel with room for
// one token; holding the lock means having put the token in. Waiting tasks get it in
// the order they asked for it. A guard shares the channel, so a task that is destroyed
// while it holds the lock (the runtime's pools destroy unfinished tasks last, after the
// objects that own their locks) lets go of a channel that still exists.
class AsyncLock {
  using Token = boost::asio::experimental::concurrent_channel<void(boost::system::error_code)>;

 public:
  class Guard {
   public:
    explicit Guard(std::shared_ptr<Token> token) : token_(std::move(token)) {}
    Guard(Guard&& other) noexcept = default;
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (token_) token_->try_receive([](boost::system::error_code) {});
    }

   private:
    std::shared_ptr<Token> token_;
  };

  explicit AsyncLock(const boost::asio::any_io_executor& executor)
      : token_(std::make_shared<Token>(executor, 1)) {}

  Task<Guard> lock() {
    co_await token_->async_send(boost::system::error_code(), boost::asio::use_awaitable);
    co_return Guard(token_);
  }

 private:
  std::shared_ptr<Token> token_;
};

}  // namespace tintorel
