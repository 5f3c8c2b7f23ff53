/*
 * Feeds incoming text frames to the pending table until the socket ends; the shared pointers keep
 * what the loop uses alive even after the session is gone.
 */
#include "cdp/detail/reader.hpp"

#include "runtime/task.hpp"

namespace tintorel::cdp::detail {

Task<void> read_replies(std::shared_ptr<Transport> transport, std::shared_ptr<PendingTable> pending,
                                          std::shared_ptr<std::atomic<bool>> closed) {
  while (auto message = co_await transport->read()) {
    if (!message->text) continue;
    if (auto incoming = read_reply(message->data)) pending->settle(incoming->id, std::move(incoming->reply));
  }
  // Set before the waiters wake, so that one that sends again is refused at once.
  closed->store(true);
  pending->fail_all("CDP socket closed");
}

}  // namespace tintorel::cdp::detail
