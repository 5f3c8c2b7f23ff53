#pragma once

#include "platform/folder_watch.hpp"
#include "result.hpp"

#include <chrono>
#include <filesystem>
#include <vector>

namespace tintorel::app {

// One save in a theme folder: the entries that matter to the theme, in the order they
// changed ("" is the whole folder, when the watch lost track), and when the first
// change was seen.
struct ThemeFolderSave {
  std::vector<std::filesystem::path> changed;
  std::chrono::steady_clock::time_point seen;
};

// The saves in a theme folder that change what packing reads: theme.json and the
// style sheets at the top, everything under images/. An editor's swap and backup files
// change nothing.
class ThemeFolderSaves {
 public:
  // Fails with "cannot watch {folder}: {reason}".
  static Result<ThemeFolderSaves> open(const std::filesystem::path& folder);

  // Waits up to `limit` for a change, then for the folder to fall quiet, so that a burst
  // of events (an editor's rename save, a tool writing several files) is one save. An
  // empty `changed`: nothing that matters changed.
  Result<ThemeFolderSave> next(std::chrono::milliseconds limit);

 private:
  explicit ThemeFolderSaves(platform::FolderWatch watch) : watch_(std::move(watch)) {}
  platform::FolderWatch watch_;
};

}  // namespace tintorel::app
