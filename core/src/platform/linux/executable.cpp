#include "platform/executable.hpp"

#include "result.hpp"

namespace tintorel::platform {

Result<std::filesystem::path> executable_dir() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::unexpected("cannot find the program's own file: " + error.message());
  return executable.parent_path();
}

}  // namespace tintorel::platform
