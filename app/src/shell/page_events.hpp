#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tintorel::app {

// Events on their way to the page. Any thread may push; the window's thread takes
// them in batches when it is woken. An event no page listens to is dropped at once.
// Pushing only takes a short lock: it never logs and never waits for the window's
// thread, so the log sink may push under its own lock.
class PageEvents {
 public:
  // Asks the window's thread to call take() soon, never inline; false when it could
  // not be asked (then the next push asks again).
  using Wake = std::function<bool()>;

  explicit PageEvents(Wake wake) : wake_(std::move(wake)) {}
  PageEvents(const PageEvents&) = delete;
  PageEvents& operator=(const PageEvents&) = delete;

  // `payload` is JSON text.
  void push(std::string_view event, std::string payload);

  // The page listens to `event` from now on, until it is replaced (forget_listeners).
  void listen(std::string event);
  // A new document is loading: nobody listens and what waits is dropped.
  void forget_listeners();

  // What waits, as a JSON array of [name, payload] pairs; nothing when nothing waits.
  std::optional<std::string> take();

 private:
  // More waiting events than this means the window's thread is not keeping up; later
  // events are dropped until it has caught up.
  static constexpr std::size_t pending_limit = 1000;

  Wake wake_;
  std::mutex mutex_;
  std::set<std::string, std::less<>> listened_;
  std::vector<std::pair<std::string, std::string>> pending_;
  bool woken_ = false;
};

}  // namespace tintorel::app
