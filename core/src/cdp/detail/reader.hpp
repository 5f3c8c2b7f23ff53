#pragma once

#include "runtime/task.hpp"
#include "cdp/detail/pending_table.hpp"
#include "cdp/detail/transport.hpp"

#include <boost/asio/awaitable.hpp>

#include <atomic>
#include <memory>

namespace tintorel::cdp::detail {

// The one reader of a session's socket, run on the transport's strand: settles each
// reply by its id and ignores everything else. When the socket ends it sets `closed`
// and fails what is still waiting with "CDP socket closed".
Task<void> read_replies(std::shared_ptr<Transport> transport, std::shared_ptr<PendingTable> pending,
                                          std::shared_ptr<std::atomic<bool>> closed);

}  // namespace tintorel::cdp::detail
