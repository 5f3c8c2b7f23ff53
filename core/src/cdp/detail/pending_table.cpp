/*
 * Pairs replies with the requests that wait for them, across tasks that may run on different
 * threads. A request adds its slot before it is sent, then waits on it; settle() or fail_all()
 * takes the slot out of the map and delivers to it.
 */
#include "cdp/detail/pending_table.hpp"

#include "runtime/task.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <vector>

namespace tintorel::cdp::detail {

// try_send does not wait: the channel's one place keeps a reply that comes before wait() is
// called, and a further one that finds it full is dropped.
void ReplySlot::deliver(Reply reply) { channel_.try_send(boost::system::error_code(), std::move(reply)); }

Task<Reply> ReplySlot::wait() {
  auto [error, reply] = co_await channel_.async_receive(boost::asio::as_tuple(boost::asio::use_awaitable));
  if (error) co_return std::unexpected(std::string("CDP response channel closed"));
  co_return std::move(reply);
}

std::shared_ptr<ReplySlot> PendingTable::add(std::uint64_t id, const boost::asio::any_io_executor& executor) {
  auto slot = std::make_shared<ReplySlot>(executor);
  std::lock_guard lock(mutex_);
  slots_[id] = slot;
  return slot;
}

void PendingTable::remove(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  // Erasing an id that settle() has already taken does nothing, so a time-out may cross with its
  // reply.
  slots_.erase(id);
}

void PendingTable::settle(std::uint64_t id, Reply reply) {
  std::shared_ptr<ReplySlot> slot;
  {
    std::lock_guard lock(mutex_);
    auto entry = slots_.find(id);
    if (entry == slots_.end()) return;
    slot = std::move(entry->second);
    slots_.erase(entry);
  }
  slot->deliver(std::move(reply));
}

void PendingTable::fail_all(const std::string& text) {
  std::unordered_map<std::uint64_t, std::shared_ptr<ReplySlot>> taken;
  {
    std::lock_guard lock(mutex_);
    taken.swap(slots_);
  }
  for (auto& [id, slot] : taken) slot->deliver(std::unexpected(text));
}

}  // namespace tintorel::cdp::detail
