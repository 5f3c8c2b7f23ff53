#pragma once

#include <glib.h>

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tintorel::app {

// Events on their way to the page. Any thread may push; the events are handed to the
// page in batches on the GTK thread. An event no page listens to is dropped at once.
// Pushing only takes a short lock: it never logs and never waits for the GTK thread,
// so the log sink may push under its own lock.
class PageEvents {
 public:
  // Called on the GTK thread with a batch of [name, payload] pairs as a JSON array.
  using Deliver = std::function<void(const std::string& batch)>;

  explicit PageEvents(Deliver deliver) : deliver_(std::move(deliver)) {}
  ~PageEvents();
  PageEvents(const PageEvents&) = delete;
  PageEvents& operator=(const PageEvents&) = delete;

  // `payload` is JSON text.
  void push(std::string_view event, std::string payload);

  // The page listens to `event` from now on, until it is replaced (forget_listeners).
  void listen(std::string event);
  // A new document is loading: nobody listens and what waits is dropped.
  void forget_listeners();

 private:
  static gboolean flush(gpointer self);

  // More waiting events than this means the GTK thread is not keeping up; later
  // events are dropped until it has caught up.
  static constexpr std::size_t pending_limit = 1000;

  Deliver deliver_;
  std::mutex mutex_;
  std::set<std::string, std::less<>> listened_;
  std::vector<std::pair<std::string, std::string>> pending_;
  guint flush_source_ = 0;
};

}  // namespace tintorel::app
