/*
 * Carries DevTools messages over a WebSocket: open() splits the URL, looks the host up, connects
 * and shakes hands, after which messages are written and read until the socket ends. Writes and
 * the close hop onto the strand, take the writer lock and run under a time limit, while read() has
 * no limit and takes no lock. The coroutines started on the strand by write_text() and close()
 * hold a shared pointer to the transport, so it outlives them.
 */
#include "cdp/detail/transport.hpp"

#include "cdp/detail/within.hpp"
#include "log/log.hpp"
#include "log/targets.hpp"
#include "result.hpp"
#include "runtime/use_tuple.hpp"

#include <boost/asio/buffer.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/websocket.hpp>

namespace tintorel::cdp::detail {
namespace {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;

// Bytes in one incoming message; a larger one makes the read fail, which ends the session's
// reader.
constexpr std::size_t message_limit = 64 * 1024 * 1024;
// A client must mask what it sends, so Beast copies a text through this buffer piece by piece: 1
// MiB takes 8 fills.
constexpr std::size_t write_buffer_size = 128 * 1024;

struct Address {
  std::string host;  // as in the Host header: "127.0.0.1", "[::1]"
  std::string port;
  std::string path;
};

//   "ws://127.0.0.1:9222/devtools/page/AB" -> {"127.0.0.1", "9222", "/devtools/page/AB"}
//   "ws://localhost/x"                    -> {"localhost", "80", "/x"}
Result<Address> split_url(std::string_view url) {
  constexpr std::string_view scheme = "ws://";
  if (!url.starts_with(scheme)) return std::unexpected("not a ws:// URL: " + std::string(url));
  url.remove_prefix(scheme.size());
  const std::size_t slash = url.find('/');
  // Without a slash, `slash` is npos and substr takes the whole rest as the authority.
  const std::string_view authority = url.substr(0, slash);
  const std::string_view path = slash == std::string_view::npos ? "/" : url.substr(slash);
  const std::size_t colon = authority.rfind(':');
  // A last colon with a "]" after it belongs to an IPv6 address: "[::1]" has no port and gets 80,
  // while "[::1]:9222" splits into "[::1]" and "9222".
  const bool has_port = colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos;
  Address address{std::string(has_port ? authority.substr(0, colon) : authority),
                  std::string(has_port ? authority.substr(colon + 1) : "80"), std::string(path)};
  if (address.host.empty()) return std::unexpected("no host in " + std::string(url));
  return address;
}

// The brackets are URL syntax that the resolver does not take: "[::1]" becomes "::1". The Host
// header keeps them.
std::string resolvable(const std::string& host) {
  return host.starts_with('[') && host.ends_with(']') ? host.substr(1, host.size() - 2) : host;
}

using Endpoints = asio::ip::tcp::resolver::results_type;
using LookupAnswer = asio::experimental::concurrent_channel<void(boost::system::error_code, Endpoints)>;

// Owns its strings and shares the channel, because it may still run after resolve() has returned.
asio::awaitable<void> look_up(std::string host, std::string port, std::shared_ptr<LookupAnswer> answer) {
  asio::ip::tcp::resolver resolver(co_await asio::this_coro::executor);
  auto [error, endpoints] = co_await resolver.async_resolve(host, port, use_tuple);
  answer->try_send(error, std::move(endpoints));
}

// The endpoints of host:port within `limit`. The system's name lookup cannot be
// interrupted, so it runs as a task of its own: a lookup that outlives the limit
// finishes unobserved and its answer is dropped.
asio::awaitable<std::expected<Endpoints, boost::system::error_code>> resolve(std::string host, std::string port,
                                                                            std::chrono::milliseconds limit) {
  const auto executor = co_await asio::this_coro::executor;
  // Room for one answer, so that try_send succeeds even if the lookup ends before the receive
  // below begins.
  auto answer = std::make_shared<LookupAnswer>(executor, 1);
  asio::co_spawn(executor, look_up(std::move(host), std::move(port), answer), asio::detached);
  auto received = co_await within(limit, answer->async_receive(use_tuple));
  // The same code as the stream's own time-out, so that handshake() gives one text for both.
  if (!received) co_return std::unexpected(boost::system::error_code(boost::beast::error::timeout));
  auto [error, endpoints] = std::move(*received);
  if (error) co_return std::unexpected(error);
  co_return std::move(endpoints);
}

}  // namespace

Transport::Transport(Strand strand) : strand_(strand), socket_(strand), writer_(strand) {
  socket_.read_message_max(message_limit);
  socket_.write_buffer_bytes(write_buffer_size);
  // Without this Beast may split a long message into several frames.
  socket_.auto_fragment(false);  // one command, one frame
  socket_.text(true);
}

asio::awaitable<Result<std::shared_ptr<Transport>>> Transport::open(std::string url,
                                                                                       std::chrono::milliseconds limit) {
  auto transport = std::make_shared<Transport>(asio::make_strand(co_await asio::this_coro::executor));
  // The handshake uses a bare `this`; the local `transport` keeps the object alive until it is
  // done.
  auto opened = co_await asio::co_spawn(transport->strand_, transport->handshake(std::move(url), limit),
                                        asio::use_awaitable);
  if (!opened) co_return std::unexpected(std::move(opened.error()));
  co_return transport;
}

asio::awaitable<Result<void>> Transport::handshake(std::string url,
                                                                       std::chrono::milliseconds limit) {
  const auto address = split_url(url);
  if (!address) co_return std::unexpected("CDP connect failed: " + address.error());
  auto failed = [](const boost::system::error_code& error) {
    return std::unexpected(error == boost::beast::error::timeout ? std::string("CDP socket open timed out")
                                                                  : "CDP connect failed: " + error.message());
  };

  // The stream's deadline, set before the lookup, covers connect and handshake too and
  // ends both.
  auto& tcp = boost::beast::get_lowest_layer(socket_);
  tcp.expires_after(limit);
  // The lookup is no operation of the stream, whose deadline cannot end it, so it gets the limit
  // itself. Both clocks start together: with a limit of 5 s and a lookup of 3 s, connect and
  // handshake have 2 s left.
  auto endpoints = co_await resolve(resolvable(address->host), address->port, limit);
  if (!endpoints) co_return failed(endpoints.error());
  if (auto [error, _] = co_await tcp.async_connect(*endpoints, use_tuple); error) co_return failed(error);
  // A command's last segment goes out at once, not after the page acknowledges the
  // segments before it (which a delayed acknowledgement holds back for up to 40 ms).
  // Without it the session still works, only slower.
  boost::system::error_code no_delay_error;
  tcp.socket().set_option(asio::ip::tcp::no_delay(true), no_delay_error);
  // The standard client handshake: no subprotocol and no Origin, which Chromium refuses.
  const std::string host = address->host + ":" + address->port;
  if (auto [error] = co_await socket_.async_handshake(host, address->path, use_tuple); error) {
    co_return failed(error);
  }
  // The deadline would otherwise stay in force and end the reads of an open session.
  tcp.expires_never();
  log::debug(log_targets::cdp, "CDP socket open: {}", url);
  co_return Result<void>();
}

asio::awaitable<Result<void>> Transport::write_text(std::string text,
                                                                        std::chrono::milliseconds limit) {
  // Callers may run on any executor; the spawn moves the work to the strand, and
  // shared_from_this() needs a transport owned by a shared_ptr, as open() makes it.
  return asio::co_spawn(strand_, write_locked(shared_from_this(), std::move(text), limit), asio::use_awaitable);
}

asio::awaitable<Result<void>> Transport::write_locked(std::shared_ptr<Transport> self,
                                                                          std::string text,
                                                                          std::chrono::milliseconds limit) {
  // Held until the coroutine ends. The limit starts only once the lock is taken, so waiting for an
  // earlier write does not count against it.
  auto guard = co_await self->writer_.lock();
  // within() layers its new strand over the current executor, which is strand_, so send() still
  // runs inside strand_.
  auto written = co_await within(limit, self->send(std::move(text)));
  if (!written) co_return std::unexpected(std::string("timed out"));
  co_return std::move(*written);
}

asio::awaitable<Result<void>> Transport::send(std::string text) {
  // asio::buffer only points at the characters; `text` lives in this coroutine's frame until the
  // write completes.
  auto [error, _] = co_await socket_.async_write(asio::buffer(text), use_tuple);
  if (error) co_return std::unexpected(error.message());
  co_return Result<void>();
}

asio::awaitable<std::optional<Transport::Message>> Transport::read() {
  Message message;
  auto buffer = asio::dynamic_buffer(message.data);
  // Completes with a whole message, however many frames it came in; Beast answers pings along the
  // way.
  auto [error, _] = co_await socket_.async_read(buffer, use_tuple);
  if (error) {
    log::debug(log_targets::cdp, "CDP socket ended: {}", error.message());
    co_return std::nullopt;
  }
  // got_text() describes the message last read, so it is asked before another read can start.
  message.text = socket_.got_text();
  co_return message;
}

asio::awaitable<void> Transport::close(std::chrono::milliseconds limit) {
  return asio::co_spawn(strand_, close_locked(shared_from_this(), limit), asio::use_awaitable);
}

asio::awaitable<void> Transport::close_locked(std::shared_ptr<Transport> self, std::chrono::milliseconds limit) {
  // Waits for a write in progress, so that the Close frame does not cut into it.
  auto guard = co_await self->writer_.lock();
  // The outcome is dropped: a time-out and an error both simply end the close.
  co_await within(limit, self->send_close());
}

asio::awaitable<boost::system::error_code> Transport::send_close() {
  auto [error] = co_await socket_.async_close(websocket::close_code::normal, use_tuple);
  co_return error;
}

void Transport::abandon() {
  // Posted because the caller, such as the session's destructor, may be on another thread. `self`
  // keeps the transport alive until the handler has run, and the closed socket fails the pending
  // read, which lets the reader finish and release its own pointer.
  asio::post(strand_, [self = shared_from_this()] { boost::beast::get_lowest_layer(self->socket_).close(); });
}

}  // namespace tintorel::cdp::detail
