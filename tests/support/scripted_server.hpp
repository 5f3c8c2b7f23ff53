#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tintorel::testing {

// A certificate authority made for one test run, and a certificate it signed for
// 127.0.0.1; only a client told to trust `ca_file` accepts the server.
struct TestCertificates {
  std::filesystem::path ca_file;
  std::filesystem::path certificate_file;
  std::filesystem::path key_file;

  // Made with the openssl tool inside `folder`.
  static TestCertificates make(const std::filesystem::path& folder);
};

// How a route answers.
struct Route {
  int status = 200;
  std::map<std::string, std::string> headers = {};  // Content-Type and the like
  std::string body = {};
  // The Content-Length announced: the body's size unless set; `omit_length` sends
  // none and ends the body by closing the connection.
  std::optional<std::uint64_t> announced_length = {};
  bool omit_length = false;
  // After the body, keep sending bytes (without a length) until the client goes.
  bool endless = false;
  // After the body, hold the connection open without a word until the server ends.
  bool stall = false;
  // Wait this long before answering at all (a slow server).
  std::chrono::milliseconds delay{0};
};

// An HTTP or HTTPS server on 127.0.0.1 whose answers the test scripts per target;
// unknown targets get 404. Counts what reached it.
class ScriptedServer {
 public:
  ScriptedServer();                                        // plain HTTP
  explicit ScriptedServer(const TestCertificates& certificates);  // HTTPS
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  void route(const std::string& target, Route route);
  // A 302 from `target` to `location`.
  void redirect(const std::string& target, const std::string& location);

  // "http://127.0.0.1:{port}{target}" (https for a TLS server)
  std::string url(const std::string& target) const;
  std::uint16_t port() const;

  // Requests received for `target`, and for all targets.
  int requests(const std::string& target) const;
  int requests() const;
  // The most requests that were being answered at the same time.
  int most_at_once() const;
  // Body bytes written for an endless route before the client went away.
  std::uint64_t endless_bytes_sent() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace tintorel::testing
