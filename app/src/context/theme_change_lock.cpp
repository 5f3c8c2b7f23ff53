#include "context/theme_change_lock.hpp"

#include "log/log.hpp"
#include "logging/log_targets.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <chrono>

namespace tintorel::app {
namespace {

// How often a waiting task looks at the file again: the file system tells no one
// when a lock is let go.
constexpr std::chrono::milliseconds file_poll{50};

std::optional<std::filesystem::path> lock_file(const AppPaths& paths) {
  if (!paths.local_data) return std::nullopt;
  return *paths.local_data / "theme-change.lock";
}

}  // namespace

ThemeChangeLock::ThemeChangeLock(const boost::asio::any_io_executor& executor, const AppPaths& paths)
    : in_process_(executor), file_(lock_file(paths)) {}

Task<ThemeChangeLock::Guard> ThemeChangeLock::lock() {
  Guard guard = co_await lock_in_process();
  co_await add_across_processes(guard);
  co_return guard;
}

Task<ThemeChangeLock::Guard> ThemeChangeLock::lock_in_process() {
  // Awaited on a line of its own: g++ 12 destroys a value awaited inside a braced
  // initialiser twice.
  AsyncLock::Guard in_process = co_await in_process_.lock();
  co_return Guard{std::move(in_process), std::nullopt};
}

Task<void> ThemeChangeLock::add_across_processes(Guard& guard) {
  if (!file_ || guard.across_processes) co_return;
  std::error_code ignored;
  std::filesystem::create_directories(file_->parent_path(), ignored);
  boost::asio::steady_timer pause(co_await boost::asio::this_coro::executor);
  bool told = false;
  while (true) {
    auto taken = platform::FileLock::try_lock(*file_);
    if (!taken) {
      // Better themed without the other processes' turn than not at all.
      log::warn(log_targets::program, "theme change lock: {}", taken.error());
      co_return;
    }
    if (*taken) {
      guard.across_processes = std::move(*taken);
      co_return;
    }
    if (!told) {
      log::info(log_targets::program, "waiting for another Tintorel to finish changing Codex's theme");
      told = true;
    }
    pause.expires_after(file_poll);
    co_await pause.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
  }
}

}  // namespace tintorel::app
