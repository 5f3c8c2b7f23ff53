#pragma once

#include "cdp/target.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tintorel::testing {

// Every request one page makes, seen through the DevTools Fetch domain on a session of
// its own: each request is paused, recorded, and then let go on or failed as the test
// decides, so nothing leaves the machine that the test did not let through. The engine
// handles data: and blob: URLs itself; they never reach the Fetch domain.
class RequestWatch {
 public:
  // True lets a request go on; false fails it as blocked by the client. Runs on the
  // watch's own thread.
  using LetThrough = std::function<bool(const std::string& url)>;

  // Attaches to the page; every request it makes from then on is paused and recorded.
  RequestWatch(const cdp::CdpTarget& page, LetThrough let_through);
  ~RequestWatch();
  RequestWatch(const RequestWatch&) = delete;
  RequestWatch& operator=(const RequestWatch&) = delete;

  // The URL of every request paused so far, in the order they were paused.
  std::vector<std::string> urls() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace tintorel::testing
