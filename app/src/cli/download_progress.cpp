/*
 * Draws a download's progress over one line of standard error and erases it at the end. The
 * callback and finish() share one State: the shared_ptr keeps it alive for a callback that
 * outlives the DownloadProgress, and the mutex keeps drawing and erasing apart. Call finish() when
 * the transfer is over, since a later callback would draw the bar again.
 */
#include "cli/download_progress.hpp"

#include "logging/console_terminal.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <mutex>

namespace tintorel::app {
namespace {

// Short downloads finish before a bar would be read.
constexpr auto quiet_start = std::chrono::milliseconds(500);
constexpr std::size_t bar_width = 30;

std::string megabytes(std::uint64_t bytes) { return fmt::format("{:.1f} MB", static_cast<double>(bytes) / 1e6); }

std::string bar_line(std::uint64_t received, std::optional<std::uint64_t> total) {
  if (!total || *total == 0) return fmt::format("downloading  {}", megabytes(received));
  // Capped at 1.0 because more bytes than the total would make bar_width - filled wrap around to a
  // huge length. For 1.2 MB of 3.5 MB, part is 0.343, so 10 cells are filled and 20 are dashes.
  const double part = std::min(1.0, static_cast<double>(received) / static_cast<double>(*total));
  const auto filled = static_cast<std::size_t>(part * bar_width);
  return fmt::format("[{}{}] {:3.0f}%  {} of {}", std::string(filled, '#'), std::string(bar_width - filled, '-'),
                     part * 100, megabytes(received), megabytes(*total));
}

}  // namespace

struct DownloadProgress::State {
  const bool on_terminal = is_terminal(ConsoleStream::standard_error);
  const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::mutex mutex;
  bool drawn = false;
};

DownloadProgress::DownloadProgress() : state_(std::make_shared<State>()) {}

http::Progress DownloadProgress::callback() {
  return [state = state_](std::uint64_t received, std::optional<std::uint64_t> total) {
    if (!state->on_terminal || std::chrono::steady_clock::now() - state->started < quiet_start) return;
    std::lock_guard lock(state->mutex);
    // \r goes back to the line's start and \033[K clears it, so a shorter text leaves no tail of a
    // longer one.
    std::fprintf(stderr, "\r\033[K%s", bar_line(received, total).c_str());
    std::fflush(stderr);
    state->drawn = true;
  };
}

void DownloadProgress::finish() {
  std::lock_guard lock(state_->mutex);
  if (!state_->drawn) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  state_->drawn = false;
}

}  // namespace tintorel::app
