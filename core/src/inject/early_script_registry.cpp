/*
 * Guards a map of held entries and its change counter with one mutex. Entries that are taken,
 * replaced or displaced move out to the caller, and closing their sessions is left to it, outside
 * the lock.
 */
#include "inject/early_script_registry.hpp"

namespace tintorel::inject {

void EarlyScriptRegistry::drop_ended() {
  std::erase_if(entries_, [](const auto& item) { return item.second.session->is_closed(); });
}

std::optional<EarlyScriptRegistry::Entry> EarlyScriptRegistry::take(const std::string& target_id) {
  std::lock_guard lock(mutex_);
  drop_ended();
  const auto found = entries_.find(target_id);
  if (found == entries_.end()) return std::nullopt;
  Entry entry = std::move(found->second);
  entries_.erase(found);
  // A miss returns earlier, so it leaves the version as it was.
  ++version_;
  return entry;
}

EarlyScriptRegistry::Entries EarlyScriptRegistry::replace(Entries entries) {
  std::lock_guard lock(mutex_);
  // After the swap the parameter holds the former entries, ended ones included.
  std::swap(entries_, entries);
  ++version_;
  return entries;
}

EarlyScriptRegistry::Entries EarlyScriptRegistry::add(Entries entries) {
  std::lock_guard lock(mutex_);
  Entries displaced;
  for (auto& [target_id, entry] : entries) {
    // The old entry must go first: emplace leaves an existing key untouched, and the new
    // registration would be lost.
    if (auto old = entries_.extract(target_id)) displaced.insert(std::move(old));
    entries_.emplace(target_id, std::move(entry));
  }
  ++version_;
  return displaced;
}

// Takes no lock itself, since replace locks the non-recursive mutex.
EarlyScriptRegistry::Entries EarlyScriptRegistry::take_all() { return replace({}); }

std::vector<std::string> EarlyScriptRegistry::target_ids() {
  std::lock_guard lock(mutex_);
  drop_ended();
  std::vector<std::string> ids;
  for (const auto& [id, entry] : entries_) ids.push_back(id);
  return ids;
}

std::uint64_t EarlyScriptRegistry::version() {
  std::lock_guard lock(mutex_);
  return version_;
}

}  // namespace tintorel::inject
