/*
 * Builds the status text for people, with a newline after each line so that callers add none. One
 * page gives "1 page:" before the list; none gives "0 pages." because no list follows.
 */
#include "cli/status_sentence.hpp"

#include <fmt/format.h>

namespace tintorel::app {

std::string status_sentence(const CdpServerStatus& status) {
  if (!status.connected) return fmt::format("Codex is not reachable: {}\n", status.message);
  const std::size_t count = status.targets.size();
  std::string text = fmt::format("Codex answers on port {} with {} page{}{}\n", status.port, count,
                                 count == 1 ? "" : "s", count == 0 ? "." : ":");
  for (const CdpTargetInfo& target : status.targets) text += fmt::format("  {}  {}\n", target.title, target.url);
  return text;
}

}  // namespace tintorel::app
