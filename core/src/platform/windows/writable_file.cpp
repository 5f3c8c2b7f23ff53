#include "platform/writable_file.hpp"

namespace tintorel::platform {

// The system's status maps the read-only attribute to missing write bits.
bool is_writable_file(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::perms permissions = std::filesystem::status(path, error).permissions();
  return !error && (permissions & std::filesystem::perms::owner_write) != std::filesystem::perms::none;
}

}  // namespace tintorel::platform
