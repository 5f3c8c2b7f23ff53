#pragma once

#include "cdp/target.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tintorel::testing {

// A scriptable DevTools endpoint on 127.0.0.1 for the faults a real browser does not
// produce on demand: an HTTP "/json/list" with prepared answers, and one WebSocket page
// ("/devtools/page/fault") whose answer to each command a test script decides.
class FaultPeer {
 public:
  struct ListAnswer {
    unsigned status = 200;
    std::string body;
    bool stall = false;  // accept the request and never answer
  };

  // One thing the page does in answer to a command.
  struct Step {
    enum class Kind { text, raw, close } kind;
    std::string data;
  };
  static Step text(std::string frame) { return {Step::Kind::text, std::move(frame)}; }
  static Step reply(std::uint64_t id, const boost::json::value& result);
  // Bytes written on the TCP socket as they are, past the WebSocket layer.
  static Step raw(std::string bytes) { return {Step::Kind::raw, std::move(bytes)}; }
  // A Close frame from the page.
  static Step close() { return {Step::Kind::close, {}}; }

  // Returns the steps for one command; no steps: the command stays unanswered.
  // Runs on the peer's own thread.
  using Script = std::function<std::vector<Step>(const boost::json::object& command)>;

  FaultPeer();
  ~FaultPeer();
  FaultPeer(const FaultPeer&) = delete;
  FaultPeer& operator=(const FaultPeer&) = delete;

  std::uint16_t port() const;
  // The page as a list entry would name it.
  cdp::CdpTarget target() const;

  // The n-th request to "/json/list" gets answers[n], the last one once they run out.
  void set_list(std::vector<ListAnswer> answers);
  // "/json/list" always lists these pages, as Chromium writes them.
  void set_list(const std::vector<cdp::CdpTarget>& pages);
  int list_requests() const;

  // How the page answers commands other than Runtime.enable and Page.enable, which it
  // acknowledges with an empty result. The default script does the same for all.
  void set_script(Script script);
  // Answer the WebSocket handshake with HTTP 403, as Chromium does for a foreign Origin.
  void refuse_websocket();
  // Every command frame the page received, in order.
  std::vector<boost::json::object> commands() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace tintorel::testing
