/*
 * Reads or writes a file in one piece through binary streams, so that newlines are not translated.
 */
#include "platform/whole_file.hpp"

#include "result.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace tintorel::platform {
namespace {

std::string last_system_error() { return std::generic_category().message(errno); }

}  // namespace

Result<std::string> read_whole_file(const std::filesystem::path& path) {
  // Cleared first, so that an errno left by an earlier call is not taken for this one's reason.
  errno = 0;
  // Opened at its end, so that tellg gives the size in bytes.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return std::unexpected(last_system_error());
  std::string content(static_cast<std::size_t>(file.tellg()), '\0');
  file.seekg(0);
  if (!file.read(content.data(), static_cast<std::streamsize>(content.size()))) return std::unexpected(last_system_error());
  return content;
}

Result<void> write_whole_file(const std::filesystem::path& path, std::string_view content) {
  errno = 0;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return std::unexpected(last_system_error());
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Closing flushes the buffer, so a failed last write still shows in the test below.
  file.close();
  if (!file) return std::unexpected(last_system_error());
  return {};
}

}  // namespace tintorel::platform
