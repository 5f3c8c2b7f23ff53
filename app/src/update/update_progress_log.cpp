/*
 * Thins a stream of chunks down to a few log records. Each chunk is added to the running count,
 * and whether the total is known decides which rule picks the chunks worth logging.
 */
#include "update/update_progress_log.hpp"

#include "log/log.hpp"
#include "logging/log_targets.hpp"

#include <algorithm>
#include <string>

namespace tintorel::app {
namespace {

constexpr std::uint64_t running_total_step = 2 * 1024 * 1024;

}  // namespace

std::uint64_t UpdateProgressLog::chunk(std::uint64_t bytes, std::optional<std::uint64_t> total) {
  const std::uint64_t before = received_.fetch_add(bytes);
  const std::uint64_t received = before + bytes;
  if (!total) {
    log_running_total(before, received);
  } else if (*total != 0) {
    log_percentage(received, *total);
  }
  return received;
}

void UpdateProgressLog::log_percentage(std::uint64_t received, std::uint64_t total) {
  const std::uint64_t uncapped = received * 100 / total;
  // Capped before narrowing: 300 would otherwise become 44 in eight bits.
  const auto percentage = static_cast<std::uint8_t>(std::min<std::uint64_t>(uncapped, 100));
  // After a record at 10, 19 is skipped and 20 is logged. From 100 on the step is waived, or a
  // last record at 95 would wait for 105.
  if (uncapped < 100 && percentage < last_percentage_.load(std::memory_order_relaxed) + 10) return;
  last_percentage_.store(percentage, std::memory_order_relaxed);
  log::write(log::Level::info, log_targets::program, "updater: download progress",
             {{"downloaded", std::to_string(received)},
              {"total", std::to_string(total)},
              {"pct", std::to_string(percentage)}});
}

void UpdateProgressLog::log_running_total(std::uint64_t before, std::uint64_t received) {
  // From 1.5 to 2.5 MiB the quotient goes from 0 to 1 and is logged; a chunk that passes two
  // multiples still gives one record.
  if (before != 0 && before / running_total_step == received / running_total_step) return;
  log::write(log::Level::info, log_targets::program, "updater: downloading…", {{"downloaded", std::to_string(received)}});
}

void UpdateProgressLog::finished() {
  log::write(log::Level::info, log_targets::program, "updater: download finished, verifying signature…",
             {{"bytes", std::to_string(received_.load())}});
}

}  // namespace tintorel::app
