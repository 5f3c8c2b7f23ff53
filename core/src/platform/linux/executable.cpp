#include "platform/executable.hpp"

namespace tintorel::platform {

std::expected<std::filesystem::path, std::string> executable_dir() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::unexpected("cannot find the program's own file: " + error.message());
  return executable.parent_path();
}

}  // namespace tintorel::platform
