#include "launch/launch_log.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>

namespace tintorel::launch {
namespace {

std::filesystem::path home_folder() {
  for (const char* variable : {"HOME", "USERPROFILE"}) {
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') return value;
  }
  std::error_code error;
  return std::filesystem::temp_directory_path(error);
}

}  // namespace

std::filesystem::path fallback_launch_log_path() { return home_folder() / ".tintorel" / launch_log_name; }

std::string launch_header(std::uint16_t port, const std::filesystem::path& executable) {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return fmt::format("\n--- launch unix:{} port={} exe={} ---\n", seconds, port, executable.string());
}

}  // namespace tintorel::launch
