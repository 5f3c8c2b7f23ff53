/*
 * Serves scripted HTTP or HTTPS answers on a loopback port from one background thread, and makes
 * the certificates the HTTPS form needs. `accept_loop` starts a coroutine per connection, which
 * passes through `serve_tls` when TLS is set and then `serve`, where one request is read, counted,
 * matched to a route and answered. Routes and counters are shared with the test's thread under a
 * mutex, so routes can be added or replaced while the server runs. The destructor stops the
 * context, which cuts off whatever is still being answered.
 */
#include "scripted_server.hpp"

#include "process.hpp"
#include "runtime/use_tuple.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace tintorel::testing {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Blocks until the tool ends; a nonzero exit, a signal or a timeout becomes an exception carrying
// its standard error.
void run_openssl(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{"/usr/bin/openssl"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const auto result = run_process(argv);
  if (result.exit_code != 0) throw std::runtime_error("openssl failed: " + result.err);
}

// The announced length may differ from the body on purpose: a 5-byte body with `announced_length`
// 10 sends "Content-Length: 10". Connection: close is sent for every route because `serve` reads
// one request per connection.
std::string head_of(const Route& route) {
  const auto reason = http::obsolete_reason(static_cast<http::status>(route.status));
  std::string head = fmt::format("HTTP/1.1 {} {}\r\n", route.status, std::string_view(reason.data(), reason.size()));
  for (const auto& [name, value] : route.headers) head += fmt::format("{}: {}\r\n", name, value);
  if (!route.omit_length && !route.endless) {
    head += fmt::format("Content-Length: {}\r\n", route.announced_length.value_or(route.body.size()));
  }
  return head + "Connection: close\r\n\r\n";
}

}  // namespace

// The steps depend on each other: the authority's key and certificate come first, then the
// server's key and signing request, and last the signature that joins them.
TestCertificates TestCertificates::make(const std::filesystem::path& folder) {
  const auto path = [&](const char* name) { return (folder / name).string(); };
  // -nodes leaves the private keys unencrypted, so neither openssl nor the server has to ask for a
  // passphrase.
  const std::vector<std::string> key{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
  auto ca = key;
  ca.insert(ca.begin(), {"req", "-x509", "-days", "2", "-subj", "/CN=Tintorel Test CA", "-keyout", path("ca.key"), "-out",
                         path("ca.pem")});
  run_openssl(ca);
  auto request = key;
  request.insert(request.begin(), {"req", "-subj", "/CN=127.0.0.1", "-keyout", path("server.key"), "-out", path("server.csr")});
  run_openssl(request);
  {
    // The inner scope closes the file, and so flushes it, before openssl reads it below.
    std::ofstream extensions(folder / "server.ext");
    extensions << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n";
  }
  run_openssl({"x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"), "-CAkey", path("ca.key"),
               "-CAcreateserial", "-days", "2", "-extfile", path("server.ext"), "-out", path("server.pem")});
  return {folder / "ca.pem", folder / "server.pem", folder / "server.key"};
}

struct ScriptedServer::State {
  asio::io_context context;
  // Port 0 lets the system pick a free port, which `port()` reads back. The acceptor listens once
  // constructed, so a client may connect before `accept_loop` first runs.
  tcp::acceptor acceptor{context, tcp::endpoint(asio::ip::address_v4::loopback(), 0)};
  // Empty for plain HTTP; its presence selects `serve_tls` and the https scheme in `url`.
  std::optional<asio::ssl::context> tls;
  std::thread thread;

  mutable std::mutex mutex;
  std::map<std::string, Route> routes;
  std::map<std::string, int> counts;
  // Atomic because `send_forever` adds to it without taking the mutex.
  std::atomic<std::uint64_t> endless_sent{0};
  int answering = 0;
  int most_answering = 0;

  // Counts the request and returns a copy of its route, so replacing the route later doesn't
  // disturb an answer under way. With two overlapping requests `answering` goes 1, 2 and back to
  // 0, while `most_answering` stays at 2.
  Route answer_for(const std::string& target) {
    std::lock_guard lock(mutex);
    ++counts[target];
    most_answering = std::max(most_answering, ++answering);
    const auto found = routes.find(target);
    return found != routes.end() ? found->second : Route{.status = 404, .body = "no such file"};
  }

  // Each connection gets a coroutine of its own, so a delayed or stalled route doesn't hold up the
  // others.
  asio::awaitable<void> accept_loop() {
    while (true) {
      auto [error, socket] = co_await acceptor.async_accept(use_tuple);
      if (error) co_return;
      if (tls) {
        asio::co_spawn(context, serve_tls(std::move(socket)), asio::detached);
      } else {
        asio::co_spawn(context, serve(beast::tcp_stream(std::move(socket))), asio::detached);
      }
    }
  }

  asio::awaitable<void> serve_tls(tcp::socket socket) {
    beast::ssl_stream<beast::tcp_stream> stream(beast::tcp_stream(std::move(socket)), *tls);
    // A connection that fails the handshake returns before `answer_for`, so it isn't counted as a
    // request.
    if (auto [error] = co_await stream.async_handshake(asio::ssl::stream_base::server, use_tuple); error) co_return;
    co_await serve(std::move(stream));
  }

  // Owns the stream, so the connection closes when the coroutine ends; for a route with
  // `omit_length` that close marks the end of the body.
  template <class Stream>
  asio::awaitable<void> serve(Stream stream) {
    beast::flat_buffer buffer;
    http::request<http::empty_body> request;
    if (auto [error, _] = co_await http::async_read(stream, buffer, request, use_tuple); error) co_return;
    const Route route = answer_for(std::string(request.target()));
    co_await answer(stream, route);
    // Taken after the answer is finished, since a mutex held across a co_await would block the
    // other coroutines on this same thread.
    std::lock_guard lock(mutex);
    --answering;
  }

  template <class Stream>
  asio::awaitable<void> answer(Stream& stream, const Route& route) {
    // The request is already counted here, so delayed answers add to `most_at_once`.
    if (route.delay.count() > 0) {
      asio::steady_timer wait(context, route.delay);
      co_await wait.async_wait(use_tuple);
    }
    const std::string head = head_of(route);
    if (auto [error, _] = co_await asio::async_write(stream, asio::buffer(head), use_tuple); error) co_return;
    if (auto [error, _] = co_await asio::async_write(stream, asio::buffer(route.body), use_tuple); error) co_return;
    if (route.endless) co_await send_forever(stream);
    if (route.stall) {
      // The hour is just a long wait; stopping the context ends it sooner.
      asio::steady_timer forever(context, std::chrono::hours(1));
      co_await forever.async_wait(use_tuple);
    }
  }

  template <class Stream>
  asio::awaitable<void> send_forever(Stream& stream) {
    const std::string chunk(64 * 1024, 'x');
    while (true) {
      auto [error, written] = co_await asio::async_write(stream, asio::buffer(chunk), use_tuple);
      // Added before the error check, so the part of the last chunk that was written still counts.
      endless_sent += written;
      if (error) co_return;
    }
  }
};

ScriptedServer::ScriptedServer() : state_(std::make_shared<State>()) {
  asio::co_spawn(state_->context, state_->accept_loop(), asio::detached);
  state_->thread = std::thread([state = state_] { state->context.run(); });
}

ScriptedServer::ScriptedServer(const TestCertificates& certificates) : state_(std::make_shared<State>()) {
  // TLS is set up before the coroutine and the thread start, because `accept_loop` reads `tls`
  // without a lock.
  state_->tls.emplace(asio::ssl::context::tls_server);
  state_->tls->use_certificate_chain_file(certificates.certificate_file.string());
  state_->tls->use_private_key_file(certificates.key_file.string(), asio::ssl::context::pem);
  asio::co_spawn(state_->context, state_->accept_loop(), asio::detached);
  state_->thread = std::thread([state = state_] { state->context.run(); });
}

ScriptedServer::~ScriptedServer() {
  // `accept_loop` keeps the context supplied with work, so without the stop `run()` would not
  // return and the join would hang.
  state_->context.stop();
  state_->thread.join();
}

// A second call for the same target replaces the first, for requests that arrive afterwards.
void ScriptedServer::route(const std::string& target, Route route) {
  std::lock_guard lock(state_->mutex);
  state_->routes[target] = std::move(route);
}

void ScriptedServer::redirect(const std::string& target, const std::string& location) {
  route(target, Route{.status = 302, .headers = {{"Location", location}}});
}

std::uint16_t ScriptedServer::port() const { return state_->acceptor.local_endpoint().port(); }

std::string ScriptedServer::url(const std::string& target) const {
  return fmt::format("{}://127.0.0.1:{}{}", state_->tls ? "https" : "http", port(), target);
}

// Gives 0 for a target that was never requested; unknown targets that got a 404 are counted too.
int ScriptedServer::requests(const std::string& target) const {
  std::lock_guard lock(state_->mutex);
  const auto found = state_->counts.find(target);
  return found != state_->counts.end() ? found->second : 0;
}

int ScriptedServer::requests() const {
  std::lock_guard lock(state_->mutex);
  int total = 0;
  for (const auto& [target, count] : state_->counts) total += count;
  return total;
}

int ScriptedServer::most_at_once() const {
  std::lock_guard lock(state_->mutex);
  return state_->most_answering;
}

std::uint64_t ScriptedServer::endless_bytes_sent() const { return state_->endless_sent; }

}  // namespace tintorel::testing
