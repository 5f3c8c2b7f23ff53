#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tintorel::testing {

// A plain HTTP server on 127.0.0.1 standing in for the network: it answers every
// request with 404 (never cached) and keeps what reached it.
class CountingServer {
 public:
  CountingServer();
  ~CountingServer();
  CountingServer(const CountingServer&) = delete;
  CountingServer& operator=(const CountingServer&) = delete;

  std::uint16_t port() const;
  // "127.0.0.1:{port}"
  std::string host() const;

  // The target of each HTTP request received ("/a.png"), and an empty text for each
  // connection that sent no HTTP request (a TLS handshake, say), in order of arrival.
  std::vector<std::string> received() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace tintorel::testing
