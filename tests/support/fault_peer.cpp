/*
 * Plays a DevTools endpoint on loopback whose answers and faults a test chooses. One background
 * thread runs the io_context; each accepted connection has one HTTP request read from it and then
 * goes to the page session if it asks for a WebSocket upgrade, or to the list answer if not. In a
 * page session a command is recorded, turned into steps by the script, and the steps are performed
 * in order. Settings and records live in the shared state under a mutex, so a test can change or
 * read them while the peer runs.
 */
#include "fault_peer.hpp"

#include "runtime/use_tuple.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <mutex>
#include <thread>

namespace tintorel::testing {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

}  // namespace

struct FaultPeer::State {
  asio::io_context context;
  tcp::acceptor acceptor{context, tcp::endpoint(asio::ip::address_v4::loopback(), 0)};
  std::thread thread;

  mutable std::mutex mutex;
  std::vector<ListAnswer> list{{200, "[]", false}};
  int list_requests = 0;
  Script script;
  bool refuse_websocket = false;
  std::vector<boost::json::object> commands;

  ListAnswer next_list_answer() {
    std::lock_guard lock(mutex);
    // The index stops at the last answer: with two answers, requests 0, 1, 2 and 3 get answers 0,
    // 1, 1 and 1. The list must hold at least one entry for size() - 1 to be valid. Setting a new
    // list does not reset the counter, so after three requests the next one asks for index 3.
    const auto index = std::min<std::size_t>(static_cast<std::size_t>(list_requests), list.size() - 1);
    ++list_requests;
    return list[index];
  }

  std::vector<Step> steps_for(const boost::json::object& command) {
    Script current;
    {
      std::lock_guard lock(mutex);
      // Recording comes before the script runs, so a command shows up in commands() even when it
      // is never answered.
      commands.push_back(command);
      // The copy lets the script run without the lock, and a set_script() call meanwhile takes
      // effect from the next command.
      current = script;
    }
    // Outside the lock: a script may take its time while the test looks on.
    const auto& method = command.at("method").as_string();
    // The two enable commands do not reach the script, although they are recorded. An unset script
    // counts as false and leads to the same empty result.
    if (method == "Runtime.enable" || method == "Page.enable" || !current) {
      // The parser stores an id such as 7 as a signed integer, which as_uint64() would reject;
      // to_number() converts it.
      return {reply(command.at("id").to_number<std::uint64_t>(), boost::json::object())};
    }
    return current(command);
  }

  asio::awaitable<void> accept_loop() {
    while (true) {
      auto [error, socket] = co_await acceptor.async_accept(use_tuple);
      if (error) co_return;
      // Each connection runs in its own coroutine, so a stalled list request does not keep others
      // from being served.
      asio::co_spawn(context, serve(beast::tcp_stream(std::move(socket))), asio::detached);
    }
  }

  asio::awaitable<void> serve(beast::tcp_stream stream) {
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    if (auto [error, _] = co_await http::async_read(stream, buffer, request, use_tuple); error) co_return;
    if (websocket::is_upgrade(request)) {
      co_await serve_page(std::move(stream), std::move(request));
    } else {
      co_await serve_list(std::move(stream), request.target() == "/json/list");
    }
  }

  asio::awaitable<void> serve_list(beast::tcp_stream stream, bool is_list) {
    // Only requests for the list use up a prepared answer; another path gets a 404 and leaves the
    // counter alone.
    ListAnswer answer = is_list ? next_list_answer() : ListAnswer{404, "", false};
    if (answer.stall) {
      // A timer set to the largest time point does not fire in practice, so the connection stays
      // open without a byte of answer.
      asio::steady_timer forever(context, asio::steady_timer::time_point::max());
      co_await forever.async_wait(use_tuple);
      co_return;
    }
    // Beast writes HTTP/1.1 as 11. The stream goes out of scope after this response, so a
    // connection serves a single request.
    http::response<http::string_body> response(static_cast<http::status>(answer.status), 11, answer.body);
    response.set(http::field::content_type, "application/json; charset=UTF-8");
    response.prepare_payload();
    co_await http::async_write(stream, response, use_tuple);
  }

  asio::awaitable<void> serve_page(beast::tcp_stream stream, http::request<http::string_body> request) {
    if (std::lock_guard lock(mutex); refuse_websocket) {
      http::response<http::string_body> refusal(http::status::forbidden, 11, "Rejected");
      refusal.prepare_payload();
      co_await http::async_write(stream, refusal, use_tuple);
      co_return;
    }
    websocket::stream<beast::tcp_stream> page(std::move(stream));
    // The handshake is given the upgrade request because serve() has already taken it off the
    // socket. Its path is not checked, so an upgrade on any path reaches the same page.
    if (auto [error] = co_await page.async_accept(request, use_tuple); error) co_return;
    beast::flat_buffer buffer;
    while (true) {
      buffer.clear();
      if (auto [error, _] = co_await page.async_read(buffer, use_tuple); error) co_return;
      auto command = boost::json::parse(beast::buffers_to_string(buffer.data())).as_object();
      for (const Step& step : steps_for(command)) {
        // A failed write or a close step ends the session here: the steps left are dropped and the
        // connection goes with the stream.
        if (!co_await perform(page, step)) co_return;
      }
    }
  }

  static asio::awaitable<bool> perform(websocket::stream<beast::tcp_stream>& page, const Step& step) {
    switch (step.kind) {
      case Step::Kind::text: {
        page.text(true);
        auto [error, _] = co_await page.async_write(asio::buffer(step.data), use_tuple);
        co_return !error;
      }
      case Step::Kind::raw: {
        // Writing to the socket beneath the WebSocket stream adds no frame header, so the client
        // reads these bytes as if they were frames themselves.
        auto [error, _] = co_await asio::async_write(page.next_layer().socket(), asio::buffer(step.data), use_tuple);
        co_return !error;
      }
      case Step::Kind::close: {
        // Sends close code 1001 (going away). Returning false afterwards means that steps listed
        // behind a close are not performed.
        co_await page.async_close(websocket::close_code::going_away, use_tuple);
        co_return false;
      }
    }
    co_return false;
  }
};

// For id 7 and an empty object the frame is {"id":7,"result":{}}; the id is what lets the client
// match the reply to its command.
FaultPeer::Step FaultPeer::reply(std::uint64_t id, const boost::json::value& result) {
  return text(boost::json::serialize(boost::json::object{{"id", id}, {"result", result}}));
}

FaultPeer::FaultPeer() : state_(std::make_shared<State>()) {
  asio::co_spawn(state_->context, state_->accept_loop(), asio::detached);
  state_->thread = std::thread([state = state_] { state->context.run(); });
}

FaultPeer::~FaultPeer() {
  // Stopping makes run() return even while connections are stalled or waiting for a command;
  // otherwise the join would not end.
  state_->context.stop();
  state_->thread.join();
}

std::uint16_t FaultPeer::port() const { return state_->acceptor.local_endpoint().port(); }

cdp::CdpTarget FaultPeer::target() const {
  return {.id = "fault",
          .title = "Fault",
          .url = "app://-/index.html",
          .type = "page",
          .web_socket_debugger_url = "ws://127.0.0.1:" + std::to_string(port()) + "/devtools/page/fault"};
}

void FaultPeer::set_list(const std::vector<cdp::CdpTarget>& pages) {
  boost::json::array list;
  for (const cdp::CdpTarget& page : pages) {
    list.push_back(boost::json::object{{"id", page.id},
                                       {"title", page.title},
                                       {"url", page.url},
                                       {"type", page.type},
                                       {"webSocketDebuggerUrl", page.web_socket_debugger_url}});
  }
  // Naming the vector type selects the other overload. As the only entry, this answer then serves
  // every later request until the list is set again.
  set_list(std::vector<ListAnswer>{{200, boost::json::serialize(list), false}});
}

void FaultPeer::set_list(std::vector<ListAnswer> answers) {
  std::lock_guard lock(state_->mutex);
  state_->list = std::move(answers);
}

int FaultPeer::list_requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->list_requests;
}

void FaultPeer::set_script(Script script) {
  std::lock_guard lock(state_->mutex);
  state_->script = std::move(script);
}

void FaultPeer::refuse_websocket() {
  std::lock_guard lock(state_->mutex);
  state_->refuse_websocket = true;
}

std::vector<boost::json::object> FaultPeer::commands() const {
  std::lock_guard lock(state_->mutex);
  return state_->commands;
}

}  // namespace tintorel::testing
