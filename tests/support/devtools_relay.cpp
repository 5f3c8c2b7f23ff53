/*
 * Relays WebSocket traffic between clients and one page on loopback, noting the page's event names
 * and counting the clients' bytes on the way. The constructor splits the page address, starts the
 * accept loop and runs the io_context on one background thread. Each accepted client gets its own
 * connection to the page and two pumps, one for each direction. The pumps update the event list
 * and the byte count under a mutex, because the accessors read them from the caller's thread. The
 * destructor stops the context and joins the thread.
 */
#include "devtools_relay.hpp"

#include "runtime/use_tuple.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/parse.hpp>

#include <mutex>
#include <thread>

namespace tintorel::testing {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Socket = websocket::stream<beast::tcp_stream>;

// The method of an event frame; empty for replies and anything else.
std::string event_method(const std::string& frame) {
  boost::system::error_code error;
  const auto value = boost::json::parse(frame, error);
  // A reply such as {"id":1,"result":{}} stops here because of its "id";
  // {"method":"Page.loadEventFired","params":{}} goes on and yields its method name.
  if (error || !value.is_object() || value.as_object().contains("id")) return {};
  const auto* method = value.as_object().if_contains("method");
  return method != nullptr && method->is_string() ? std::string(method->get_string()) : std::string();
}

}  // namespace

struct DevToolsRelay::State {
  asio::io_context context;
  // Port 0 lets the system pick a free port, which url() reads back from the acceptor.
  tcp::acceptor acceptor{context, tcp::endpoint(asio::ip::address_v4::loopback(), 0)};
  std::thread thread;
  std::string page_port;
  std::string page_path;

  mutable std::mutex mutex;
  std::vector<std::string> events;
  std::size_t bytes_to_page = 0;

  asio::awaitable<void> accept_loop() {
    while (true) {
      auto [error, socket] = co_await acceptor.async_accept(use_tuple);
      if (error) co_return;
      asio::co_spawn(context, relay(std::move(socket)), asio::detached);
    }
  }

  asio::awaitable<void> relay(tcp::socket accepted) {
    auto client = std::make_shared<Socket>(std::move(accepted));
    if (auto [error] = co_await client->async_accept(use_tuple); error) co_return;
    auto page = std::make_shared<Socket>(context);
    const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), static_cast<unsigned short>(std::stoi(page_port)));
    if (auto [error] = co_await beast::get_lowest_layer(*page).async_connect(endpoint, use_tuple); error) co_return;
    if (auto [error] = co_await page->async_handshake("127.0.0.1:" + page_port, page_path, use_tuple); error) co_return;
    // Beast ends a read with an error when a message passes its limit, 16 MiB by default, so both
    // sides are raised to 64 MiB.
    for (Socket* socket : {client.get(), page.get()}) socket->read_message_max(64 * 1024 * 1024);
    // The page's direction runs as a coroutine of its own while this one pumps the other way. Both
    // share ownership of the two sockets, which therefore live until the later pump ends.
    asio::co_spawn(context, pump(page, client, true), asio::detached);
    co_await pump(client, page, false);
  }

  // Copies text frames from `from` to `to` until either ends, then drops both.
  asio::awaitable<void> pump(std::shared_ptr<Socket> from, std::shared_ptr<Socket> to, bool from_page) {
    beast::flat_buffer buffer;
    while (true) {
      // Reads append to the buffer, so without this the next frame would carry the previous one in
      // front of it.
      buffer.clear();
      if (auto [error, _] = co_await from->async_read(buffer, use_tuple); error) break;
      std::string frame = beast::buffers_to_string(buffer.data());
      if (from_page) {
        if (std::string method = event_method(frame); !method.empty()) {
          std::lock_guard lock(mutex);
          events.push_back(std::move(method));
        }
      } else {
        std::lock_guard lock(mutex);
        bytes_to_page += frame.size();
      }
      to->text(true);
      if (auto [error, _] = co_await to->async_write(asio::buffer(frame), use_tuple); error) break;
    }
    beast::error_code ignored;
    // Closing both sockets also makes the opposite pump's pending read fail, so neither direction
    // outlives the other.
    beast::get_lowest_layer(*from).socket().close(ignored);
    beast::get_lowest_layer(*to).socket().close(ignored);
  }
};

DevToolsRelay::DevToolsRelay(std::string page_url) : state_(std::make_shared<State>()) {
  // "ws://127.0.0.1:PORT/devtools/page/ID"
  const std::string authority_and_path = page_url.substr(page_url.find("//") + 2);
  const std::size_t slash = authority_and_path.find('/');
  const std::string authority = authority_and_path.substr(0, slash);
  state_->page_port = authority.substr(authority.rfind(':') + 1);
  state_->page_path = authority_and_path.substr(slash);
  asio::co_spawn(state_->context, state_->accept_loop(), asio::detached);
  // The accept loop is spawned before this thread starts, as run() returns at once when the
  // context has no work.
  state_->thread = std::thread([state = state_] { state->context.run(); });
}

DevToolsRelay::~DevToolsRelay() {
  state_->context.stop();
  state_->thread.join();
}

std::string DevToolsRelay::url() const {
  return "ws://127.0.0.1:" + std::to_string(state_->acceptor.local_endpoint().port()) + state_->page_path;
}

std::vector<std::string> DevToolsRelay::events() const {
  std::lock_guard lock(state_->mutex);
  return state_->events;
}

std::size_t DevToolsRelay::bytes_to_page() const {
  std::lock_guard lock(state_->mutex);
  return state_->bytes_to_page;
}

}  // namespace tintorel::testing
