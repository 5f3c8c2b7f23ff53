#pragma once

#include "runtime/task.hpp"
#include "cdp/detail/reply.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tintorel::cdp::detail {

// Where the reply to one request lands; it holds at most one reply.
class ReplySlot {
 public:
  explicit ReplySlot(const boost::asio::any_io_executor& executor) : channel_(executor, 1) {}

  void deliver(Reply reply);
  // The reply, or "CDP response channel closed" when the channel gave none.
  Task<Reply> wait();

 private:
  boost::asio::experimental::concurrent_channel<void(boost::system::error_code, Reply)> channel_;
};

// The requests of one session that wait for their reply, by id. Shared by the
// commands that add and remove entries and the reader task that settles them; the
// lock is held only to change the map, never while delivering or waiting.
class PendingTable {
 public:
  std::shared_ptr<ReplySlot> add(std::uint64_t id, const boost::asio::any_io_executor& executor);
  void remove(std::uint64_t id);
  // Hands the reply to the request with this id; dropped when there is none (a
  // request that already timed out).
  void settle(std::uint64_t id, Reply reply);
  // Fails every waiting request with `text` and leaves the table empty.
  void fail_all(const std::string& text);

 private:
  std::mutex mutex_;
  std::unordered_map<std::uint64_t, std::shared_ptr<ReplySlot>> slots_;
};

}  // namespace tintorel::cdp::detail
