#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace tintorel::platform {

// One way of finding the Codex desktop app: the rule as people read it ("the search
// path (PATH)") and the paths it suggests, best first.
struct CodexLookup {
  std::string_view rule;
  std::function<std::vector<std::filesystem::path>()> candidates;
};

// The ways of finding the Codex desktop app on this system, in the order to try them;
// a lookup runs only when those before it suggested no launchable file. Never a name
// a command-line tool could share: on Linux the Codex command-line tool is `codex`.
std::vector<CodexLookup> codex_lookups();

}  // namespace tintorel::platform
