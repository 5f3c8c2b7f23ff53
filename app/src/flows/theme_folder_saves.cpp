#include "flows/theme_folder_saves.hpp"

#include <algorithm>

namespace tintorel::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How long the folder must stay quiet before a burst of events counts as one save,
// and the longest a steady stream of events may put a save off.
constexpr auto quiet_time = 30ms;
constexpr auto longest_burst = 250ms;

bool shapes_the_theme(const fs::path& entry) {
  if (entry.empty()) return true;
  const std::string first = entry.begin()->string();
  if (first == "images") return true;
  return !entry.has_parent_path() && (first == "theme.json" || entry.extension() == ".css");
}

}  // namespace

Result<ThemeFolderSaves> ThemeFolderSaves::open(const fs::path& folder) {
  auto watch = platform::FolderWatch::open(folder);
  if (!watch) return std::unexpected(std::move(watch.error()));
  return ThemeFolderSaves(std::move(*watch));
}

Result<ThemeFolderSave> ThemeFolderSaves::next(std::chrono::milliseconds limit) {
  auto first = watch_.changes(limit);
  if (!first) return std::unexpected(std::move(first.error()));
  ThemeFolderSave save{std::move(*first), Clock::now()};
  while (!save.changed.empty() && Clock::now() < save.seen + longest_burst) {
    auto more = watch_.changes(quiet_time);
    if (!more) return std::unexpected(std::move(more.error()));
    if (more->empty()) break;
    for (auto& entry : *more) {
      if (std::find(save.changed.begin(), save.changed.end(), entry) == save.changed.end()) {
        save.changed.push_back(std::move(entry));
      }
    }
  }
  std::erase_if(save.changed, [](const fs::path& entry) { return !shapes_the_theme(entry); });
  return save;
}

}  // namespace tintorel::app
