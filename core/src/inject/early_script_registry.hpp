#pragma once

#include "cdp/session.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tintorel::inject {

// The early-inject scripts this process registered, by page target id, each with the
// session that registered it. Chromium runs a new-document script only while the
// session that added it stays open, and only that session can remove it, so the
// session is held here for as long as the theme is applied, with the pictures script
// it registered too. An entry whose socket has ended (page closed, Codex quit) is
// dropped on the next access.
class EarlyScriptRegistry {
 public:
  // A pictures script registered beside a theme's early script, and the key of the
  // pictures it publishes.
  struct Pictures {
    std::string identifier;
    std::string key;
  };
  struct Entry {
    std::shared_ptr<cdp::CdpSession> session;
    std::string identifier;
    std::optional<Pictures> pictures;
  };
  using Entries = std::map<std::string, Entry>;

  // Takes the entry of one target out of the registry.
  std::optional<Entry> take(const std::string& target_id);
  // Replaces everything; returns the entries that were there before.
  Entries replace(Entries entries);
  // Adds entries beside the others; returns those it displaced.
  Entries add(Entries entries);
  // Takes everything out, leaving the registry empty.
  Entries take_all();
  // The targets with a live held session.
  std::vector<std::string> target_ids();
  // Counts the calls that put entries in or took them out (not the dropping of ended
  // ones): whoever remembers it can tell whether someone else changed the registry since.
  std::uint64_t version();

 private:
  void drop_ended();  // with mutex_ held

  std::mutex mutex_;
  Entries entries_;
  std::uint64_t version_ = 0;
};

}  // namespace tintorel::inject
