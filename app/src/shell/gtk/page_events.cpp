/*
 * Queues named events from any thread and hands them to the page in one batch from a GLib idle
 * callback. push arms the idle source if none is armed, and flush disarms it, empties the queue
 * and delivers. The mutex guards the listener set, the queue and the source id.
 */
#include "shell/gtk/page_events.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

#include <sstream>

namespace tintorel::app {

PageEvents::~PageEvents() {
  std::lock_guard lock(mutex_);
  // The source holds a plain pointer to this object, so it must not outlive it.
  if (flush_source_ != 0) g_source_remove(flush_source_);
}

void PageEvents::push(std::string_view event, std::string payload) {
  std::lock_guard lock(mutex_);
  if (!listened_.contains(event) || pending_.size() >= pending_limit) return;
  pending_.emplace_back(event, std::move(payload));
  // An idle source, never run inline, so that a push on the GTK thread returns at once.
  if (flush_source_ == 0) flush_source_ = g_idle_add(flush, this);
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

gboolean PageEvents::flush(gpointer data) {
  auto& self = *static_cast<PageEvents*>(data);
  std::vector<std::pair<std::string, std::string>> batch;
  {
    std::lock_guard lock(self.mutex_);
    batch.swap(self.pending_);
    // Reset under the same lock as the swap, so a later push arms a new source instead of waiting
    // on this one.
    self.flush_source_ = 0;
  }
  // forget_listeners empties the queue but leaves the source armed.
  if (batch.empty()) return G_SOURCE_REMOVE;
  std::ostringstream text;
  text << '[';
  for (std::size_t i = 0; i < batch.size(); ++i) {
    // Only the name is escaped here; the payload goes in as it is, so ready with {"n":1} becomes
    // ["ready",{"n":1}].
    text << (i == 0 ? "" : ",") << '[' << boost::json::serialize(boost::json::string(batch[i].first)) << ','
         << batch[i].second << ']';
  }
  text << ']';
  self.deliver_(text.str());
  return G_SOURCE_REMOVE;
}

}  // namespace tintorel::app
