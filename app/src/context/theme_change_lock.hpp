#pragma once

#include "platform/file_lock.hpp"
#include "runtime/async_lock.hpp"
#include "runtime/task.hpp"
#include "state/app_paths.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <filesystem>
#include <optional>

namespace tintorel::app {

// Who may theme or clean Codex's pages now: one holder among this process's tasks and
// every other Tintorel of the same per-user folders (the window, the agent, a command
// line run), through theme-change.lock in the local data folder. A task waits first
// for this process's turn, then for the file, without blocking its thread.
class ThemeChangeLock {
 public:
  // Held until it goes; the file's lock is let go first.
  struct Guard {
    AsyncLock::Guard in_process;
    std::optional<platform::FileLock> across_processes;
  };

  ThemeChangeLock(const boost::asio::any_io_executor& executor, const AppPaths& paths);

  // Both turns, this process's first.
  Task<Guard> lock();

  // This process's turn only: enough to read what only this process keeps (the try's
  // state), as when there may be nothing to change in the pages.
  Task<Guard> lock_in_process();
  // The other processes' turn added to a guard that holds this process's, before the
  // pages are changed.
  Task<void> add_across_processes(Guard& guard);

 private:
  AsyncLock in_process_;
  // Empty when the local data folder has no name: then the lock is this process's only.
  std::optional<std::filesystem::path> file_;
};

}  // namespace tintorel::app
