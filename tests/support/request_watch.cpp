/*
 * Attaches to a page's DevTools WebSocket, has the Fetch domain pause its requests, and answers
 * each pause with continue or fail. The constructor starts one thread that runs the io_context and
 * blocks until `run` reports through the `enabled` promise. From then on `run` reads messages in a
 * loop and hands each paused request to `decide`. The test's thread and the watch's thread share
 * the recorded URLs under a mutex; the socket itself is used on the watch's thread.
 */
#include "request_watch.hpp"

#include "runtime/use_tuple.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace tintorel::testing {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

constexpr std::uint64_t enable_id = 1;

}  // namespace

struct RequestWatch::State {
  asio::io_context context;
  websocket::stream<beast::tcp_stream> socket{context};
  std::thread thread;
  LetThrough let_through;
  std::promise<std::string> enabled;  // the error of Fetch.enable, empty on success
  // Starts at 2, past `enable_id`, so the reply to a continue or fail command can't be taken for
  // the reply to Fetch.enable.
  std::uint64_t next_id = enable_id + 1;

  mutable std::mutex mutex;
  std::vector<std::string> urls;

  // The serialized text is a temporary of the awaited expression, so it stays alive until the
  // write has finished.
  asio::awaitable<void> send(const boost::json::object& command) {
    socket.text(true);
    co_await socket.async_write(asio::buffer(boost::json::serialize(command)), use_tuple);
  }

  // The strings are taken by value because the coroutine outlives the constructor's temporaries
  // that are passed in.
  asio::awaitable<void> run(std::string host, std::string port, std::string path) {
    if (const auto error = co_await connect(host, port, path); error) {
      enabled.set_value("DevTools connect: " + error.message());
      co_return;
    }
    const boost::json::object enable{
        {"id", enable_id}, {"method", "Fetch.enable"}, {"params", {{"patterns", {{{"urlPattern", "*"}}}}}}};
    co_await send(enable);
    bool answered = false;
    beast::flat_buffer buffer;
    while (true) {
      // async_read appends to the buffer; without this the next message would be parsed glued to
      // the last one.
      buffer.clear();
      if (auto [error, _] = co_await socket.async_read(buffer, use_tuple); error) break;
      const auto message = boost::json::parse(beast::buffers_to_string(buffer.data())).as_object();
      if (const auto* id = message.if_contains("id"); id && id->to_number<std::uint64_t>() == enable_id) {
        const auto* error = message.if_contains("error");
        enabled.set_value(error ? "Fetch.enable: " + boost::json::serialize(*error) : "");
        answered = true;
      } else if (const auto* method = message.if_contains("method"); method && *method == "Fetch.requestPaused") {
        // Awaited inside the read loop, so requests are decided one after another and two writes
        // never overlap on the socket.
        co_await decide(message.at("params").as_object());
      }
    }
    // A socket that ends early must still fulfil the promise, or the constructor would wait
    // forever.
    if (!answered) enabled.set_value("the DevTools socket ended before Fetch.enable was answered");
  }

  asio::awaitable<boost::system::error_code> connect(const std::string& host, const std::string& port,
                                                     const std::string& path) {
    tcp::resolver resolver(context);
    auto [error, endpoints] = co_await resolver.async_resolve(host, port, use_tuple);
    if (error) co_return error;
    std::tie(error, std::ignore) = co_await beast::get_lowest_layer(socket).async_connect(endpoints, use_tuple);
    if (error) co_return error;
    std::tie(error) = co_await socket.async_handshake(host + ':' + port, path, use_tuple);
    co_return error;
  }

  asio::awaitable<void> decide(const boost::json::object& paused) {
    const std::string url(paused.at("request").at("url").as_string());
    {
      // The lock ends before `let_through` runs, so that callback may call `urls()` without a
      // deadlock.
      std::lock_guard lock(mutex);
      urls.push_back(url);
    }
    boost::json::object params{{"requestId", paused.at("requestId")}};
    const bool go_on = let_through(url);
    if (!go_on) params["errorReason"] = "BlockedByClient";
    const boost::json::object answer{
        {"id", next_id++}, {"method", go_on ? "Fetch.continueRequest" : "Fetch.failRequest"}, {"params", params}};
    co_await send(answer);
  }
};

RequestWatch::RequestWatch(const cdp::CdpTarget& page, LetThrough let_through) : state_(std::make_shared<State>()) {
  // ws://host:port/path
  const std::string& url = page.web_socket_debugger_url;
  const std::size_t host_start = url.find("://") + 3;
  const std::size_t path_start = url.find('/', host_start);
  const std::size_t colon = url.rfind(':', path_start);
  state_->let_through = std::move(let_through);
  auto enabled = state_->enabled.get_future();
  asio::co_spawn(state_->context,
                 state_->run(url.substr(host_start, colon - host_start), url.substr(colon + 1, path_start - colon - 1),
                             url.substr(path_start)),
                 asio::detached);
  state_->thread = std::thread([state = state_] { state->context.run(); });
  if (const std::string error = enabled.get(); !error.empty()) {
    // The destructor doesn't run when a constructor throws, so the thread is ended and joined
    // here; destroying a joinable std::thread would terminate the program.
    asio::post(state_->context, [state = state_] { beast::get_lowest_layer(state->socket).close(); });
    state_->thread.join();
    throw std::runtime_error(error);
  }
}

RequestWatch::~RequestWatch() {
  // Posted so the close happens on the thread that uses the socket. The pending read then fails,
  // `run` returns, the context runs out of work and the join can finish.
  asio::post(state_->context, [state = state_] { beast::get_lowest_layer(state->socket).close(); });
  state_->thread.join();
}

std::vector<std::string> RequestWatch::urls() const {
  std::lock_guard lock(state_->mutex);
  return state_->urls;
}

}  // namespace tintorel::testing
