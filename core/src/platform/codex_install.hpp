#pragma once

#include <filesystem>
#include <functional>
#include <vector>

namespace tintorel::platform {

// One way of finding the Codex desktop app: the paths it suggests, best first.
using CodexLookup = std::function<std::vector<std::filesystem::path>()>;

// The ways of finding the Codex desktop app on this system, in the order to try them;
// a lookup runs only when those before it suggested no launchable file. Never a name
// a command-line tool could share: on Linux the Codex command-line tool is `codex`.
std::vector<CodexLookup> codex_lookups();

}  // namespace tintorel::platform
