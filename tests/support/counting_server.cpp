/*
 * Accepts connections on a loopback port in a thread of its own, notes the target of the request
 * on each and answers 404. The test's thread reads the notes through received(), and a mutex
 * guards the list between the two.
 */
#include "counting_server.hpp"

#include "runtime/use_tuple.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <mutex>
#include <thread>

namespace tintorel::testing {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

}  // namespace

struct CountingServer::State {
  asio::io_context context;
  // Port 0 lets the system choose. The acceptor already listens once built, so a client can
  // connect before the thread runs.
  tcp::acceptor acceptor{context, tcp::endpoint(asio::ip::address_v4::loopback(), 0)};
  std::thread thread;

  mutable std::mutex mutex;
  std::vector<std::string> received;

  void note(std::string target) {
    std::lock_guard lock(mutex);
    received.push_back(std::move(target));
  }

  asio::awaitable<void> accept_loop() {
    while (true) {
      auto [error, socket] = co_await acceptor.async_accept(use_tuple);
      if (error) co_return;
      // Each connection gets its own coroutine, so a slow client does not hold up the next accept.
      asio::co_spawn(context, serve(beast::tcp_stream(std::move(socket))), asio::detached);
    }
  }

  asio::awaitable<void> serve(beast::tcp_stream stream) {
    beast::flat_buffer buffer;
    http::request<http::empty_body> request;
    if (auto [error, _] = co_await http::async_read(stream, buffer, request, use_tuple); error) {
      note("");
      co_return;
    }
    // Noted before the answer is sent, so a client that has its 404 can rely on received() showing
    // the request.
    note(std::string(request.target()));
    http::response<http::empty_body> response(http::status::not_found, request.version());
    response.set(http::field::cache_control, "no-store");
    // serve() reads one request, so the connection closes and the next request needs a new one.
    response.keep_alive(false);
    response.prepare_payload();
    co_await http::async_write(stream, response, use_tuple);
  }
};

CountingServer::CountingServer() : state_(std::make_shared<State>()) {
  // Spawned before run(), which would return at once if the context had no work.
  asio::co_spawn(state_->context, state_->accept_loop(), asio::detached);
  state_->thread = std::thread([state = state_] { state->context.run(); });
}

CountingServer::~CountingServer() {
  // The accept loop keeps the context busy, so without stop() the join would wait forever.
  state_->context.stop();
  state_->thread.join();
}

std::uint16_t CountingServer::port() const { return state_->acceptor.local_endpoint().port(); }

std::string CountingServer::host() const { return "127.0.0.1:" + std::to_string(port()); }

std::vector<std::string> CountingServer::received() const {
  std::lock_guard lock(state_->mutex);
  return state_->received;
}

}  // namespace tintorel::testing
