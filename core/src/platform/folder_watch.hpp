#pragma once

#include "result.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace tintorel::platform {

// Tells which entries under a folder were written, created, renamed or removed, in
// its subfolders too (also those made after the watch began). A file written in place
// is told once its writer closes it, so a reader never sees it half written; a file
// saved by renaming a new one over it is told at the rename.
class FolderWatch {
 public:
  // Fails with "cannot watch {folder}: {reason}".
  static Result<FolderWatch> open(const std::filesystem::path& folder);

  FolderWatch(FolderWatch&&) noexcept;
  FolderWatch& operator=(FolderWatch&&) noexcept;
  ~FolderWatch();

  // The entries (relative to the folder, each once) changed since the last call,
  // waiting up to `limit` for the first; empty when nothing changed within it.
  Result<std::vector<std::filesystem::path>> changes(std::chrono::milliseconds limit);

 private:
  struct State;
  explicit FolderWatch(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace tintorel::platform
