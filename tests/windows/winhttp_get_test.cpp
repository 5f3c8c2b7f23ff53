/*
 * Checks http::get against a small scripted server on the loopback: redirects, statuses, the body
 * limit, time-outs, broken bodies and progress. Each test maps paths to Answers, starts a
 * LoopbackServer with them and builds its requests from the server's url. The server answers on
 * its own thread, one request per connection. The tests tell two kinds of trouble apart: without a
 * usable response the result holds an error, while a cut or too long body still gives a response,
 * with its body emptied.
 */
#include "http/http_get.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

namespace tintorel::testing {
namespace {

namespace asio = boost::asio;
namespace beast_http = boost::beast::http;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

// One way a path answers: the status, headers and body, written after `delay`; a
// body of `cut_after` bytes only (then the connection closes) when set.
struct Answer {
  // The defaults let a test name just the fields it needs. Designated initializers must follow the
  // order of declaration here.
  int status = 200;
  std::map<std::string, std::string> headers = {};
  std::string body = {};
  std::chrono::milliseconds delay = 0ms;
  // The announced length stays that of the whole body: 10,000 bytes cut after 100 still announce
  // 10,000.
  std::optional<std::size_t> cut_after = std::nullopt;
  bool announce_length = true;  // without Content-Length, the body ends with the connection
};

// A plain HTTP/1.1 server on the loopback that answers each path as scripted, one
// connection at a time, written out by hand so that announced lengths may lie.
class LoopbackServer {
 public:
  // Port 0 lets the system pick a free one. The acceptor is already listening before the thread
  // starts, so url() works at once and early connections wait in the queue.
  explicit LoopbackServer(std::map<std::string, Answer> answers)
      : answers_(std::move(answers)), acceptor_(context_, {asio::ip::make_address("127.0.0.1"), 0}) {
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    // The flag comes before the connection that wakes accept; the other way round, serve could see
    // it unset and block in accept again. The join also waits for an answer in progress, its delay
    // included.
    stopping_ = true;
    boost::system::error_code ignored;
    asio::ip::tcp::socket wake(context_);
    wake.connect(acceptor_.local_endpoint(), ignored);
    thread_.join();
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + path;
  }

 private:
  void serve() {
    while (!stopping_) {
      asio::ip::tcp::socket socket(context_);
      boost::system::error_code error;
      acceptor_.accept(socket, error);
      // The second look at stopping_ is needed: the waking socket sends nothing and stays open
      // until after the join, so answering it would wait for ever.
      if (error || stopping_) return;
      answer(socket);
    }
  }

  void answer(asio::ip::tcp::socket& socket) {
    boost::beast::flat_buffer buffer;
    beast_http::request<beast_http::string_body> request;
    boost::system::error_code error;
    beast_http::read(socket, buffer, request, error);
    if (error) return;
    const auto found = answers_.find(std::string(request.target()));
    const Answer answer = found == answers_.end() ? Answer{.status = 404, .body = "no such page"} : found->second;
    // Sleeps after the request has been read, so the client is already connected and waits for the
    // head. Other connections wait meanwhile.
    std::this_thread::sleep_for(answer.delay);
    // The reason is just "X", so a client that reports "200 OK" must derive the text from the
    // number.
    std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " X\r\nConnection: close\r\n";
    // Takes copies, since the port is filled in below and the scripted answer is const.
    for (auto [name, value] : answer.headers) {
      // "{port}" in a header is this server's port.
      if (const auto at = value.find("{port}"); at != std::string::npos) {
        value.replace(at, 6, std::to_string(acceptor_.local_endpoint().port()));
      }
      head += name + ": " + value + "\r\n";
    }
    if (answer.announce_length) head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    const std::string body = answer.cut_after ? answer.body.substr(0, *answer.cut_after) : answer.body;
    // A client may hang up early, at its limit or time-out. The error is taken as a value because
    // an exception leaving this thread would end the test program.
    asio::write(socket, asio::buffer(head + "\r\n" + body), error);
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, error);
  }

  std::map<std::string, Answer> answers_;
  // Declared before the acceptor, which is built from it and must be destroyed first.
  asio::io_context context_;
  asio::ip::tcp::acceptor acceptor_;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

// The default limit is 1,048,576 bytes, more than any body in these tests.
http::Request get_request(std::string url, std::uint64_t limit = 1 << 20) {
  return http::Request{.url = std::move(url), .timeout = 20s, .connect_timeout = 10s, .body_limit = limit};
}

TEST(WinHttpGet, AnswersWithStatusTypeAndBodyAfterFollowingRedirects) {
  // Three forms of redirect in a row: a path, an address without a scheme but with host and port,
  // and a path again.
  LoopbackServer server({
      {"/start", {.status = 302, .headers = {{"Location", "/next"}}}},
      {"/next", {.status = 301, .headers = {{"Location", "//127.0.0.1:{port}/then"}}}},
      {"/then", {.status = 307, .headers = {{"Location", "/index.json"}}}},
      {"/index.json", {.headers = {{"Content-Type", "application/json"}}, .body = "{\"themes\":[]}"}},
  });
  const auto response = http::get(get_request(server.url("/start")));
  ASSERT_TRUE(response) << response.error();
  EXPECT_EQ(response->status_text(), "200 OK");
  EXPECT_EQ(response->content_type, "application/json");
  EXPECT_EQ(response->content_length, 13u);
  EXPECT_EQ(response->body, "{\"themes\":[]}");

  const auto missing = http::get(get_request(server.url("/missing")));
  ASSERT_TRUE(missing) << missing.error();
  EXPECT_EQ(missing->status_text(), "404 Not Found");
  EXPECT_FALSE(missing->success());
}

TEST(WinHttpGet, StopsAfterTenRedirects) {
  std::map<std::string, Answer> loop;
  // The paths /0 to /11 redirect, so ten redirects lead to /10, whose own redirect is one too
  // many. A client without a limit would reach /12 and get a 404, failing the test rather than
  // looping.
  for (int i = 0; i < 12; ++i) {
    loop["/" + std::to_string(i)] = {.status = 302, .headers = {{"Location", "/" + std::to_string(i + 1)}}};
  }
  LoopbackServer server(loop);
  const auto response = http::get(get_request(server.url("/0")));
  ASSERT_FALSE(response);
  EXPECT_THAT(response.error(), HasSubstr("more than 10 redirects"));
}

TEST(WinHttpGet, ABodyPastTheLimitIsStoppedAndKeepsNothing) {
  LoopbackServer server({
      {"/announced", {.body = std::string(5000, 'a')}},
      {"/growing", {.body = std::string(5000, 'g'), .announce_length = false}},
  });
  const auto announced = http::get(get_request(server.url("/announced"), 4096));
  ASSERT_TRUE(announced) << announced.error();
  // The announced length is reported as it is. Without one, as for /growing, the figure is only
  // known to be past the limit.
  EXPECT_EQ(announced->over_limit, 5000u);
  EXPECT_EQ(announced->body, "");
  // The limit is inclusive: 5,000 bytes fit into 5,000.
  const auto fits = http::get(get_request(server.url("/announced"), 5000));
  ASSERT_TRUE(fits) << fits.error();
  EXPECT_EQ(fits->body.size(), 5000u);
  EXPECT_FALSE(fits->over_limit);
  const auto growing = http::get(get_request(server.url("/growing"), 4096));
  ASSERT_TRUE(growing) << growing.error();
  ASSERT_TRUE(growing->over_limit);
  EXPECT_GT(*growing->over_limit, 4096u);
  EXPECT_EQ(growing->body, "");
}

TEST(WinHttpGet, TransportAndBodyErrorsAreTold) {
  LoopbackServer server({
      {"/slow", {.body = "late", .delay = 3s}},
      {"/cut", {.body = std::string(10000, 'b'), .cut_after = 100}},
  });
  auto slow = get_request(server.url("/slow"));
  slow.timeout = 1s;
  EXPECT_FALSE(http::get(slow)) << "no head within the time-out";
  // The server may still be sleeping for /slow, so this request can wait about two seconds, well
  // within its 20.
  const auto cut = http::get(get_request(server.url("/cut")));
  ASSERT_TRUE(cut) << cut.error();
  EXPECT_TRUE(cut->body_error) << "a body shorter than announced";
  EXPECT_EQ(cut->body, "");

  asio::io_context context;
  asio::ip::tcp::acceptor closed(context, {asio::ip::make_address("127.0.0.1"), 0});
  const auto port = closed.local_endpoint().port();
  // Closing the acceptor leaves a port where nothing listens, so the connection fails.
  closed.close();
  const auto refused = http::get(get_request("http://127.0.0.1:" + std::to_string(port) + "/"));
  ASSERT_FALSE(refused);
  EXPECT_FALSE(refused.error().empty());
}

TEST(WinHttpGet, ReportsProgressOfTheBody) {
  LoopbackServer server({{"/big", {.body = std::string(300'000, 'c')}}});
  std::vector<std::pair<std::uint64_t, std::optional<std::uint64_t>>> reports;
  auto request = get_request(server.url("/big"));
  request.progress = [&](std::uint64_t received, std::optional<std::uint64_t> total) {
    reports.emplace_back(received, total);
  };
  const auto response = http::get(request);
  ASSERT_TRUE(response) << response.error();
  ASSERT_FALSE(reports.empty());
  // The last report must cover the whole body, with the total taken from Content-Length.
  EXPECT_EQ(reports.back(), std::make_pair(std::uint64_t{300'000}, std::optional<std::uint64_t>(300'000)));
  // Equal neighbours are allowed; the count must not go back.
  for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].first, reports[i - 1].first);
}

}  // namespace
}  // namespace tintorel::testing
