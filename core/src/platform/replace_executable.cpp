#include "platform/replace_executable.hpp"

#include "platform/atomic_write.hpp"

#include <fmt/format.h>

#include <system_error>

namespace tintorel::platform {

// The same on every system: each one's write_atomically keeps what a replaced file keeps.
Result<void> replace_executable(const std::filesystem::path& target, std::string_view bytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(target, error)) {
    return std::unexpected(fmt::format("cannot replace {}: it is not a program file", target.string()));
  }
  if (auto written = write_atomically(target, bytes); !written) {
    return std::unexpected(fmt::format("cannot replace {}: {}", target.string(), written.error()));
  }
  return {};
}

}  // namespace tintorel::platform
