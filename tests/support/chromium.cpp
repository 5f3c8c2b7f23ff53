/*
 * Starts a headless browser on a profile of its own and opens and closes its pages through plain
 * HTTP requests to its DevTools port. Failures come out as exceptions, and each request uses a new
 * connection.
 */
#include "chromium.hpp"

#include "run_task.hpp"
#include "runtime/runtime.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/json/parse.hpp>

#include <chrono>
#include <stdexcept>

namespace tintorel::testing {
namespace {

namespace http = boost::beast::http;

// The program's own start of headless Chromium, as `tintorel lint` starts it.
std::unique_ptr<authoring::HeadlessChromium> start_headless(const std::filesystem::path& profile) {
  const auto program = authoring::find_chromium();
  if (!program) throw std::runtime_error("no Chromium on the search path");
  Runtime runtime;
  auto started = run_task(runtime, authoring::HeadlessChromium::start(*program, profile, "about:blank"));
  if (!started) throw std::runtime_error(started.error() + "; see " + (profile / "chromium.log").string());
  return std::move(*started);
}

}  // namespace

// The members are built in the order of their declaration: the profile folder, the browser that
// writes to it, then the port read from the browser. They go in reverse, so the browser is gone
// before its folder.
Chromium::Chromium() : chromium_(start_headless(profile_.path())), port_(chromium_->port()) {}

cdp::CdpTarget Chromium::open_page(const std::string& url) {
  // `url` follows the "?" unescaped. A missing field in the answer makes at() throw.
  const auto entry = boost::json::parse(devtools_request(port_, "PUT", "/json/new?" + url)).as_object();
  return {std::string(entry.at("id").as_string()), "", url, "page",
          std::string(entry.at("webSocketDebuggerUrl").as_string())};
}

void Chromium::close_page(const std::string& id) { devtools_request(port_, "GET", "/json/close/" + id); }

std::string devtools_request(std::uint16_t port, const std::string& verb, const std::string& target) {
  boost::asio::io_context context;
  boost::beast::tcp_stream stream(context);
  stream.expires_after(std::chrono::seconds(10));
  stream.connect({boost::asio::ip::address_v4::loopback(), port});
  // 11 means HTTP/1.1, which requires the Host header set below.
  http::request<http::empty_body> request(http::string_to_verb(verb), target, 11);
  request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  http::write(stream, request);
  boost::beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(stream, buffer, response);
  // Integer division keeps the status class: 204 gives 2 and passes, 302 gives 3 and throws, so
  // redirects are not followed.
  if (response.result_int() / 100 != 2) {
    throw std::runtime_error(verb + " " + target + ": HTTP " + std::to_string(response.result_int()));
  }
  return response.body();
}

}  // namespace tintorel::testing
