#pragma once

#include "result.hpp"
#include "runtime/task.hpp"
#include "cdp/target.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

namespace tintorel::cdp {

namespace detail {
struct Command;
class PendingTable;
class Transport;
}  // namespace detail

// One open DevTools session with one page: a WebSocket, the table of requests that
// wait for their reply, and one reader task that settles them. Several calls may be
// in flight at once; replies are matched by id. There is no reconnect: once the
// socket ends or close() ran, every call fails with "CDP session is closed".
class CdpSession {
 public:
  // Opens the target's WebSocket and enables the Page domain, each step within
  // `timeout`, which also becomes the session's request time-out.
  static Task<Result<std::unique_ptr<CdpSession>>> connect(
      CdpTarget target, std::chrono::milliseconds timeout);

  CdpSession(std::shared_ptr<detail::Transport> transport, std::chrono::milliseconds request_timeout);
  CdpSession(const CdpSession&) = delete;
  CdpSession& operator=(const CdpSession&) = delete;
  // Drops the connection if close() did not end it.
  ~CdpSession();

  // Sends one command and waits at most `timeout` for its reply's `result` (null when
  // the reply has none).
  Task<Result<boost::json::value>> call(std::string method, boost::json::object params,
                                      std::chrono::milliseconds timeout);

  // Runtime.evaluate awaiting promises, by value: the value, null for undefined.
  Task<Result<boost::json::value>> evaluate(std::string expression);

  // Page.addScriptToEvaluateOnNewDocument: the reply's result ({"identifier": …}). With
  // `run_now`, the page also runs the script at once in the documents it shows.
  Task<Result<boost::json::value>> add_script_on_new_document(std::string source, bool run_now = false);

  Task<Result<void>> remove_script_on_new_document(std::string identifier);

  // Sends Close and waits at most 2 s for the page's; requests still waiting fail
  // with "CDP session closed".
  Task<void> close();

  // True once close() ran or the socket ended.
  bool is_closed() const { return closed_->load(); }

 private:
  Task<Result<boost::json::value>> send(detail::Command command, std::chrono::milliseconds timeout);
  std::chrono::milliseconds timeout_for(std::string_view text) const;

  std::shared_ptr<detail::Transport> transport_;
  std::shared_ptr<detail::PendingTable> pending_;
  std::shared_ptr<std::atomic<bool>> closed_;
  std::atomic<std::uint64_t> next_id_{1};
  std::chrono::milliseconds request_timeout_;
};

}  // namespace tintorel::cdp
