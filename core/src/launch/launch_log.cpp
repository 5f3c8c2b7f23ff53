/*
 * Decides where the launch log and the launch record beside it live, and builds the header line;
 * it only computes paths and text and creates nothing on disk.
 */
#include "launch/launch_log.hpp"

#include "platform/folders.hpp"

#include <fmt/format.h>

#include <chrono>

namespace tintorel::launch {

std::optional<std::filesystem::path> fallback_launch_log_path() {
  const auto home = platform::home_dir();
  if (!home) return std::nullopt;
  return *home / ".tintorel" / launch_log_name;
}

std::optional<std::filesystem::path> launch_log_or_fallback(const std::optional<std::filesystem::path>& launch_log) {
  // Can still be empty: with no log given and no home folder, callers must do without one.
  return launch_log ? launch_log : fallback_launch_log_path();
}

std::filesystem::path launch_record_path(const std::filesystem::path& launch_log) {
  return launch_log.parent_path() / "codex-launched";
}

std::string launch_header(std::uint16_t port, const std::filesystem::path& executable) {
  // Whole seconds since the Unix epoch, the fraction cut off.
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return fmt::format("\n--- launch unix:{} port={} exe={} ---\n", seconds, port, executable.string());
}

}  // namespace tintorel::launch
