#include "platform/codex_install.hpp"

#include "platform/search_path.hpp"

#include <cstdlib>
#include <string_view>

namespace tintorel::platform {
namespace {

// The desktop app's executable names, capitalised as its installers name them; the
// command-line tool is `codex`, which neither name can be.
constexpr std::string_view app_names[] = {"ChatGPT", "Codex"};

std::vector<std::filesystem::path> fixed_candidates() {
  std::vector<std::filesystem::path> candidates = {"/opt/ChatGPT/ChatGPT", "/opt/Codex/Codex"};
  // Where a per-user install puts its launcher; not always on the search path of a
  // program started from the desktop.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
    for (std::string_view name : app_names) candidates.push_back(std::filesystem::path(home) / ".local/bin" / name);
  }
  return candidates;
}

// Each name in every folder of PATH, the first name throughout first.
std::vector<std::filesystem::path> search_path_candidates() {
  const auto folders = search_path_folders();
  std::vector<std::filesystem::path> candidates;
  for (std::string_view name : app_names) {
    for (const auto& folder : folders) candidates.push_back(folder / name);
  }
  return candidates;
}

}  // namespace

std::vector<CodexLookup> codex_lookups() {
  return {{"a usual install place (/opt/ChatGPT, /opt/Codex, ~/.local/bin)", fixed_candidates},
          {"the search path (PATH)", search_path_candidates}};
}

}  // namespace tintorel::platform
