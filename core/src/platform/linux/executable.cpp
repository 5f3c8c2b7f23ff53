/*
 * Finds the running program's file through the link the kernel keeps in /proc, so neither argv[0]
 * nor the working directory matters; the folder is derived from that path.
 */
#include "platform/executable.hpp"

#include "result.hpp"

namespace tintorel::platform {

Result<std::filesystem::path> executable_file() {
  std::error_code error;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::unexpected("cannot find the program's own file: " + error.message());
  return executable;
}

Result<std::filesystem::path> executable_dir() {
  auto file = executable_file();
  if (!file) return std::unexpected(file.error());
  return file->parent_path();
}

}  // namespace tintorel::platform
