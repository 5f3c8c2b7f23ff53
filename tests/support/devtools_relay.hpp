#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tintorel::testing {

// A WebSocket relay in front of one DevTools page: a session opened to url() talks to
// the page through it, frame by frame. It records the method of every event the page
// sends, so that a test can tell what a session is subscribed to, and counts the bytes
// the session sends, so that a test can tell how often a text crossed the socket.
class DevToolsRelay {
 public:
  // `page_url`: the page's webSocketDebuggerUrl, "ws://127.0.0.1:PORT/devtools/page/ID".
  explicit DevToolsRelay(std::string page_url);
  ~DevToolsRelay();
  DevToolsRelay(const DevToolsRelay&) = delete;
  DevToolsRelay& operator=(const DevToolsRelay&) = delete;

  std::string url() const;
  // The methods of the events the page sent through the relay, in order.
  std::vector<std::string> events() const;
  // The bytes of every frame sessions sent to the page through the relay.
  std::size_t bytes_to_page() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace tintorel::testing
