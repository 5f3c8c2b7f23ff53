/*
 * Makes one HTTP GET to the loopback address and returns the status, its phrase and the body.
 * http_get() puts exchange() on a strand of its own; exchange() connects, writes and reads in turn
 * and returns at the first error with that error's text. The status is not judged here: a 404 is a
 * successful result.
 */
#include "cdp/detail/http_get.hpp"

#include "cdp/detail/within.hpp"
#include "result.hpp"
#include "runtime/use_tuple.hpp"

#include <boost/asio/ip/address_v4.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <fmt/format.h>

namespace tintorel::cdp::detail {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;

// `target` comes by value so that the coroutine's frame owns it across its waits.
asio::awaitable<Result<HttpReply>> exchange(std::uint16_t port, std::string target,
                                                                std::chrono::milliseconds limit) {
  boost::beast::tcp_stream stream(co_await asio::this_coro::executor);
  // One deadline for connect, write and read together.
  stream.expires_after(limit);

  const asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
  if (auto [error] = co_await stream.async_connect(endpoint, use_tuple); error) co_return std::unexpected(error.message());

  // 11 is Beast's notation for HTTP/1.1, which requires the Host header set next.
  http::request<http::empty_body> request(http::verb::get, target, 11);
  request.set(http::field::host, fmt::format("127.0.0.1:{}", port));
  if (auto [error, _] = co_await http::async_write(stream, request, use_tuple); error) {
    co_return std::unexpected(error.message());
  }

  boost::beast::flat_buffer buffer;
  http::response<http::string_body> response;
  if (auto [error, _] = co_await http::async_read(stream, buffer, response, use_tuple); error) {
    co_return std::unexpected(error.message());
  }
  // The reply is already whole here, so a failing shutdown, as when the peer closed first, must
  // not turn it into an error.
  boost::beast::error_code ignored;
  stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  co_return HttpReply{response.result_int(), std::string(http::obsolete_reason(response.result())),
                      std::move(response.body())};
}

}  // namespace

asio::awaitable<Result<HttpReply>> http_get(std::uint16_t port, std::string target,
                                                                std::chrono::milliseconds limit) {
  // The stream's time-out handler and its operations must not run on two threads at once.
  return on_new_strand(exchange(port, std::move(target), limit));
}

}  // namespace tintorel::cdp::detail
