/*
 * Exercises the blocking HTTP client against scripted servers on the local machine. Its results
 * fall into three kinds that the tests keep apart: no response at all is an error, a response
 * whose body failed is a value with `body_error`, and a body that is too large is a value with
 * `over_limit`. In the last two cases the body is left empty, so a caller cannot take a part for
 * the whole. Later tests cover progress calls and TLS, where the trusted CA is chosen through an
 * environment variable.
 */
#include "eventually.hpp"
#include "http/http_get.hpp"
#include "http/transfers_ending.hpp"
#include "scripted_server.hpp"
#include "temp_dir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace tintorel::testing {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

// The defaults, 1 MiB and 10 seconds, are wide enough for the small bodies here; tests about
// limits or time pass their own.
http::Request request_for(std::string url, std::uint64_t limit = 1 << 20, std::chrono::milliseconds timeout = 10s) {
  return http::Request{.url = std::move(url), .timeout = timeout, .body_limit = limit};
}

TEST(HttpGet, AnswersWithStatusReasonTypeAndBodyAfterFollowingRedirects) {
  ScriptedServer server;
  server.route("/index.json", Route{.headers = {{"Content-Type", "application/json"}}, .body = "[]"});
  server.redirect("/old", "/moved");
  server.redirect("/moved", "/index.json");

  auto response = http::get(request_for(server.url("/old")));
  ASSERT_TRUE(response) << response.error();
  EXPECT_EQ(response->status_text(), "200 OK");
  EXPECT_EQ(response->content_type, "application/json");
  EXPECT_EQ(response->content_length, 2u);
  EXPECT_EQ(response->body, "[]");
  // One request for each step of /old, /moved and /index.json; the response describes the last
  // one.
  EXPECT_EQ(server.requests("/old") + server.requests("/moved") + server.requests("/index.json"), 3);

  // An HTTP error status is still a response: the result holds a value, success() is false and the
  // server's body is kept.
  response = http::get(request_for(server.url("/missing")));
  ASSERT_TRUE(response) << response.error();
  EXPECT_FALSE(response->success());
  EXPECT_EQ(response->status_text(), "404 Not Found");
  EXPECT_EQ(response->body, "no such file");
}

TEST(HttpGet, NoResponseHeadIsATransportError) {
  std::string gone;
  {
    ScriptedServer server;
    // The server is gone after this block and nothing listens at its address, while the URL text
    // stays usable.
    gone = server.url("/index.json");
  }
  const auto refused = http::get(request_for(gone));
  ASSERT_FALSE(refused);
  EXPECT_THAT(refused.error(), HasSubstr("127.0.0.1"));
}

TEST(HttpGet, ABodyCutShortOrTooSlowIsABodyError) {
  ScriptedServer server;
  // Nine bytes arrive where 100 were announced, so the connection ends before the body is
  // complete.
  server.route("/cut", Route{.body = "only half", .announced_length = 100});
  server.route("/slow", Route{.body = "[", .announced_length = 100, .stall = true});

  auto cut = http::get(request_for(server.url("/cut")));
  ASSERT_TRUE(cut) << cut.error();
  ASSERT_TRUE(cut->body_error);
  EXPECT_TRUE(cut->body.empty());

  const auto started = std::chrono::steady_clock::now();
  // The limit is repeated only to reach the third argument. The server stalls after one byte, so
  // the 1.5 second timeout has to end the transfer; the bound of 10 seconds below leaves room for
  // a busy machine.
  auto slow = http::get(request_for(server.url("/slow"), 1 << 20, 1500ms));
  ASSERT_TRUE(slow) << slow.error();
  ASSERT_TRUE(slow->body_error);
  // The first letter is left out so that either case matches.
  EXPECT_THAT(*slow->body_error, HasSubstr("imed out"));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

// The ending is for good, so it runs in a process of its own.
TEST(HttpGetDeathTest, EndingTheTransfersStopsOneThatWaitsAndRefusesTheNext) {
  // In this style gtest starts the test program afresh for the child instead of going on from a
  // fork, which matters because the child starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto ends_and_refuses = [] {
    ScriptedServer server;
    server.route("/never", Route{.delay = std::chrono::hours(1)});
    std::thread ender([&] {
      // Waits until the request has reached the server, so that the ending meets a transfer
      // already under way and not one still to come.
      if (eventually([&] { return server.requests("/never") == 1; })) http::end_transfers();
    });
    const auto started = std::chrono::steady_clock::now();
    const auto stopped = http::get(request_for(server.url("/never"), 1 << 20, 60s));
    const auto waited = std::chrono::steady_clock::now() - started;
    // Joined before the next call, so end_transfers() has returned by then.
    ender.join();
    const auto refused = http::get(request_for(server.url("/never")));
    // The transfer's own timeout is 60 seconds and the answer an hour away, so stopping within 20
    // seconds can only come from the ending. The count of 1 shows that the second call was refused
    // without reaching the server.
    const bool ended = !stopped && stopped.error() == http::ending_error && waited < 20s;
    return ended && !refused && refused.error() == http::ending_error && server.requests("/never") == 1;
  };
  // The child's checks reach the parent through its exit code alone, 0 for success and 1 for
  // failure.
  EXPECT_EXIT(std::exit(ends_and_refuses() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(HttpGet, ABodyPastTheLimitStopsTheTransferAndKeepsNothing) {
  ScriptedServer server;
  server.route("/announced", Route{.body = std::string(2000, 'a')});
  server.route("/endless", Route{.body = "start", .endless = true});
  server.route("/unannounced", Route{.body = std::string(2000, 'b'), .omit_length = true});

  const auto announced = http::get(request_for(server.url("/announced"), 1000));
  ASSERT_TRUE(announced) << announced.error();
  // With an announced length, `over_limit` is that length, 2000, and not the number of bytes read.
  EXPECT_EQ(announced->over_limit, 2000u);
  EXPECT_TRUE(announced->body.empty());

  const auto unannounced = http::get(request_for(server.url("/unannounced"), 1000));
  ASSERT_TRUE(unannounced) << unannounced.error();
  ASSERT_TRUE(unannounced->over_limit);
  // Without an announced length the size is unknown, so `over_limit` holds some count above 1000
  // that depends on how the data arrived.
  EXPECT_GT(*unannounced->over_limit, 1000u);
  EXPECT_TRUE(unannounced->body.empty());

  // The limit itself is allowed, whether the length is announced or not; one byte more is not.
  server.route("/limit", Route{.body = std::string(1000, 'c')});
  server.route("/limit-unannounced", Route{.body = std::string(1000, 'd'), .omit_length = true});
  server.route("/past", Route{.body = std::string(1001, 'e')});
  server.route("/past-unannounced", Route{.body = std::string(1001, 'f'), .omit_length = true});
  for (const auto* path : {"/limit", "/limit-unannounced"}) {
    const auto whole = http::get(request_for(server.url(path), 1000));
    ASSERT_TRUE(whole) << path << ": " << whole.error();
    // Exactly 1000 bytes at a limit of 1000 pass, so the comparison must be "greater than"; the
    // 1001 bytes below fail.
    EXPECT_FALSE(whole->over_limit) << path;
    EXPECT_EQ(whole->body.size(), 1000u) << path;
  }
  for (const auto* path : {"/past", "/past-unannounced"}) {
    const auto refused = http::get(request_for(server.url(path), 1000));
    ASSERT_TRUE(refused) << path << ": " << refused.error();
    ASSERT_TRUE(refused->over_limit) << path;
    EXPECT_GT(*refused->over_limit, 1000u) << path;
    EXPECT_TRUE(refused->body.empty()) << path;
  }

  // An endless body: the client stops soon after the limit instead of reading on.
  const auto endless = http::get(request_for(server.url("/endless"), 1 << 20));
  ASSERT_TRUE(endless) << endless.error();
  ASSERT_TRUE(endless->over_limit);
  EXPECT_GT(*endless->over_limit, 1u << 20);
  // At most 64 KiB past the limit: 1,048,576 + 65,536 = 1,114,112 bytes.
  EXPECT_LE(*endless->over_limit, (1u << 20) + 64 * 1024u);
  EXPECT_TRUE(endless->body.empty());
  // Stopping at the limit is the client's own decision and must not be told as a broken body as
  // well.
  EXPECT_FALSE(endless->body_error);
}

TEST(HttpGet, ReportsProgressOfTheBody) {
  ScriptedServer server;
  server.route("/package", Route{.body = std::string(300000, 'p')});
  std::uint64_t last = 0;
  std::optional<std::uint64_t> total;
  auto request = request_for(server.url("/package"));
  // The lambda writes to locals by reference, which works because get() returns only after the
  // transfer. The last call must report all 300,000 bytes, well under the default limit.
  request.progress = [&](std::uint64_t received, std::optional<std::uint64_t> announced) {
    last = received;
    total = announced;
  };
  ASSERT_TRUE(http::get(request));
  EXPECT_EQ(last, 300000u);
  EXPECT_EQ(total, 300000u);
}

// The product trusts the system store; a test CA is trusted only through the
// CURL_CA_BUNDLE convention, never by turning verification off.
class HttpsGet : public ::testing::Test {
 protected:
  // The environment belongs to the whole process, so the variable is removed even when an ASSERT
  // left the test early. Otherwise the untrusted CA test could find the CA trusted.
  ~HttpsGet() override { ::unsetenv("CURL_CA_BUNDLE"); }

  // The certificates are written into `folder` and the server is started with them, so these three
  // must stay in this order.
  TempDir folder;
  TestCertificates certificates = TestCertificates::make(folder.path());
  ScriptedServer server{certificates};
};

TEST_F(HttpsGet, AServerSignedByAnUntrustedCaIsRefused) {
  server.route("/index.json", Route{.body = "[]"});
  const auto refused = http::get(request_for(server.url("/index.json")));
  ASSERT_FALSE(refused);
  EXPECT_THAT(refused.error(), HasSubstr("certificate"));
  // The client gives up during the TLS handshake, before any HTTP request is sent.
  EXPECT_EQ(server.requests(), 0);
}

TEST_F(HttpsGet, ATrustedTestCaServesOverTls) {
  ::setenv("CURL_CA_BUNDLE", certificates.ca_file.c_str(), 1);
  server.route("/index.json", Route{.body = "[]"});
  const auto response = http::get(request_for(server.url("/index.json")));
  ASSERT_TRUE(response) << response.error();
  EXPECT_EQ(response->body, "[]");
  EXPECT_EQ(server.requests("/index.json"), 1);
}

TEST_F(HttpsGet, ARequestStartedOverTlsFollowsOnlyRedirectsThatStayOnTls) {
  ::setenv("CURL_CA_BUNDLE", certificates.ca_file.c_str(), 1);
  ScriptedServer plain;
  // The same path on both servers but another body, so a wrongly followed redirect would show
  // where it led.
  plain.route("/index.json", Route{.body = "[\"plain\"]"});
  server.route("/index.json", Route{.body = "[]"});
  server.redirect("/to-plain", plain.url("/index.json"));
  server.redirect("/to-tls", server.url("/index.json"));

  const auto downgraded = http::get(request_for(server.url("/to-plain")));
  ASSERT_FALSE(downgraded) << downgraded->status_text() << " " << downgraded->body;
  // The error names the address that was refused, not the one first asked for.
  EXPECT_THAT(downgraded.error(), HasSubstr(plain.url("/index.json")));
  EXPECT_EQ(plain.requests(), 0);

  const auto kept = http::get(request_for(server.url("/to-tls")));
  ASSERT_TRUE(kept) << kept.error();
  EXPECT_EQ(kept->body, "[]");
  // Only the redirect that stayed on TLS reached this path.
  EXPECT_EQ(server.requests("/index.json"), 1);
}

}  // namespace
}  // namespace tintorel::testing
