/*
 * Collects events from any thread until the window's thread fetches them with take as one JSON
 * array. The first push that is kept asks for a wake-up, and later ones join that batch until take
 * clears the flag.
 */
#include "shell/page_events.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

namespace tintorel::app {

void PageEvents::push(std::string_view event, std::string payload) {
  std::lock_guard lock(mutex_);
  if (!listened_.contains(event) || pending_.size() >= pending_limit) return;
  pending_.emplace_back(event, std::move(payload));
  // Runs under the lock, so a wake_ that called take directly would lock the mutex twice.
  if (!woken_) woken_ = wake_();
}

void PageEvents::listen(std::string event) {
  std::lock_guard lock(mutex_);
  listened_.insert(std::move(event));
}

void PageEvents::forget_listeners() {
  std::lock_guard lock(mutex_);
  listened_.clear();
  pending_.clear();
}

std::optional<std::string> PageEvents::take() {
  std::vector<std::pair<std::string, std::string>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(pending_);
    woken_ = false;
  }
  if (batch.empty()) return std::nullopt;
  std::string text = "[";
  for (const auto& [event, payload] : batch) {
    // Only the opening bracket is there before the first pair, so a longer text needs a comma.
    if (text.size() > 1) text += ',';
    text += '[' + boost::json::serialize(boost::json::string(event)) + ',' + payload + ']';
  }
  return text + ']';
}

}  // namespace tintorel::app
