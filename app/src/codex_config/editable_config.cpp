/*
 * Guards and loads a config that is about to be edited. The check looks only at the file's state,
 * while reading returns the bytes in a string with spare capacity, so that later edits can grow it
 * in place.
 */
#include "codex_config/editable_config.hpp"

#include "platform/writable_file.hpp"
#include "result.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace tintorel::app {
namespace {

// A stream can fail without setting errno; EIO then stands in, so that the message does not speak
// of success.
std::string system_reason(int error) { return std::generic_category().message(error != 0 ? error : EIO); }

}  // namespace

Result<void> check_editable_config(const std::filesystem::path& config_path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(config_path, error)) {
    return std::unexpected(fmt::format("Codex config not found: {}", config_path.string()));
  }
  if (!platform::is_writable_file(config_path)) {
    return std::unexpected(fmt::format("Codex config {} is read-only", config_path.string()));
  }
  // When the count cannot be read, the call returns the largest value, so the config is refused
  // then too.
  if (std::filesystem::hard_link_count(config_path, error) > 1) {
    return std::unexpected(fmt::format("Codex config {} has other hard links, which writing would split apart; make "
                                       "it a single file (a symbolic link is fine) and try again",
                                       config_path.string()));
  }
  return {};
}

Result<std::string> read_editable_text(const std::filesystem::path& path) {
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::unexpected(system_reason(errno));
  // The size only decides how much to reserve; failing to get it is no error.
  std::error_code ignored;
  const std::uintmax_t size = std::filesystem::file_size(path, ignored);
  std::string text;
  text.reserve((ignored ? 0 : static_cast<std::size_t>(size)) + edit_headroom);
  // Reads until the end, also when the file grew since its size was taken.
  for (std::size_t filled = 0;;) {
    // Offers the whole capacity to each read. Once the string is full, asking for one byte more
    // makes it grow.
    text.resize_and_overwrite(std::max(text.capacity(), filled + 1), [&](char* bytes, std::size_t room) {
      errno = 0;
      file.read(bytes + filled, static_cast<std::streamsize>(room - filled));
      return filled + static_cast<std::size_t>(file.gcount());
    });
    filled = text.size();
    if (file.bad()) return std::unexpected(system_reason(errno));
    // A short read sets the fail bit along with the end bit, so the end is tested by itself.
    if (file.eof()) return text;
  }
}

}  // namespace tintorel::app
