#pragma once

#include "result.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tintorel::http {

// Reports a transfer's progress: bytes received so far, and the announced length when
// the server gave one.
using Progress = std::function<void(std::uint64_t received, std::optional<std::uint64_t> total)>;

// One GET request. Redirects are followed (at most ten, to http and https only; from a
// request that starts as https to https only, else the error is "{url}: a redirect to
// {location} leaves https; it was not followed"), TLS is verified against the system's
// trust store (or the file named by CURL_CA_BUNDLE or SSL_CERT_FILE), proxies come
// from the usual environment variables.
struct Request {
  std::string url;
  std::chrono::milliseconds timeout;  // the whole request, body included
  std::chrono::milliseconds connect_timeout = std::chrono::seconds(15);
  // The most body bytes kept. A successful response that announces more is stopped
  // before its body is read; a body that grows past it is stopped as soon as it does.
  std::uint64_t body_limit;
  Progress progress = {};
};

// The answer to a request whose head arrived.
struct Response {
  int status = 0;
  std::string reason = {};  // the standard phrase of the status: "Not Found"
  std::optional<std::uint64_t> content_length = {};
  std::string content_type = {};  // as the server sent it; empty when absent
  std::string body = {};          // empty when the body was not read whole
  // Set when the body passed the limit: the announced length when the head gave
  // it, else the bytes received when reading stopped.
  std::optional<std::uint64_t> over_limit = {};
  // Set when the body could not be read to its end: time-out, connection lost.
  std::optional<std::string> body_error = {};

  bool success() const { return status >= 200 && status <= 299; }
  // "404 Not Found"
  std::string status_text() const;
};

// Sends the request and waits for its end: blocking, run it on the blocking pool. The
// error is the transport's reason when no response head arrived (unknown host, refused
// connection, TLS failure, time-out before the head).
Result<Response> get(const Request& request);

}  // namespace tintorel::http
