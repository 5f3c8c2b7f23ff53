#pragma once

#include "result.hpp"
#include "runtime/async_lock.hpp"
#include "runtime/task.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace tintorel::cdp::detail {

// The WebSocket of one DevTools session. Every socket operation runs on the
// transport's strand, as Beast requires; writes and the close take the writer lock
// so that one frame is written at a time. Only the session's reader calls read().
class Transport : public std::enable_shared_from_this<Transport> {
 public:
  using Strand = boost::asio::strand<boost::asio::any_io_executor>;

  struct Message {
    bool text = false;
    std::string data;
  };

  explicit Transport(Strand strand);

  // Handshake with `url` ("ws://host:port/path") within `limit`: errors are
  // "CDP socket open timed out" and "CDP connect failed: {}".
  static Task<Result<std::shared_ptr<Transport>>> open(
      std::string url, std::chrono::milliseconds limit);

  const Strand& strand() const { return strand_; }

  // Writes one text frame; the error is the WebSocket layer's text.
  Task<Result<void>> write_text(std::string text,
                                                                      std::chrono::milliseconds limit);

  // The next message, or nullopt once the socket has ended (Close, error, end of
  // stream). Must run on strand().
  Task<std::optional<Message>> read();

  // Sends a Close frame and waits, at most `limit`, for the peer's.
  Task<void> close(std::chrono::milliseconds limit);

  // Drops the connection at once, ending a pending read.
  void abandon();

 private:
  static Task<Result<void>> write_locked(std::shared_ptr<Transport> self,
                                                                             std::string text,
                                                                             std::chrono::milliseconds limit);
  static Task<void> close_locked(std::shared_ptr<Transport> self, std::chrono::milliseconds limit);
  Task<Result<void>> handshake(std::string url, std::chrono::milliseconds limit);
  Task<Result<void>> send(std::string text);
  Task<boost::system::error_code> send_close();

  Strand strand_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> socket_;
  AsyncLock writer_;
};

}  // namespace tintorel::cdp::detail
