#pragma once

#include "result.hpp"

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tintorel::cdp {

// One entry of the DevTools endpoint's target list ("/json/list").
struct CdpTarget {
  std::string id;
  std::string title;
  std::string url;
  std::string type;
  std::string web_socket_debugger_url;

  bool operator==(const CdpTarget&) const = default;
};

// Reads a "/json/list" body. `id` and `webSocketDebuggerUrl` are required in every
// entry, the other fields default to empty and unknown members are ignored:
//   [{"id":"A","webSocketDebuggerUrl":"ws://…"}]  -> one target with empty title, url, type
//   [{"id":"A"}]                                  -> "missing field `webSocketDebuggerUrl`"
//   {}                                            -> "invalid type: map, expected a sequence"
Result<std::vector<CdpTarget>> read_target_list(std::string_view body);

// A renderer page of Codex: type "page" at an app:// URL (byte-wise, case-sensitive).
bool is_codex_page(const CdpTarget& target);

}  // namespace tintorel::cdp
