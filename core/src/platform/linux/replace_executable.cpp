/*
 * Swaps a program file for new bytes through write_atomically, and tells beforehand whether the
 * user has the rights for it.
 */
#include "platform/replace_executable.hpp"

#include "platform/atomic_write.hpp"
#include "result.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <system_error>

namespace tintorel::platform {

Result<void> replace_executable(const std::filesystem::path& target, std::string_view bytes) {
  std::error_code error;
  // Follows links, and is false for a missing target, so this replaces a program but never creates
  // one.
  if (!std::filesystem::is_regular_file(target, error)) {
    return std::unexpected(fmt::format("cannot replace {}: it is not a program file", target.string()));
  }
  if (auto written = write_atomically(target, bytes); !written) {
    return std::unexpected(fmt::format("cannot replace {}: {}", target.string(), written.error()));
  }
  return {};
}

bool user_may_replace(const std::filesystem::path& executable) {
  // A link is replaced where it leads (see write_atomically): that file's folder counts.
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(executable, error);
  if (error) return false;
  // The folder counts as well as the file, since renaming a new file over the old one changes the
  // folder.
  return ::access(file.c_str(), W_OK) == 0 && ::access(file.parent_path().c_str(), W_OK) == 0;
}

}  // namespace tintorel::platform
