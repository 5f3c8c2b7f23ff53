/*
 * Reads a package file's bytes and, on failure, puts the path before the error so the user sees
 * which file it was.
 */
#include "cli/package_file_argument.hpp"

#include "package/load_package_file.hpp"
#include "result.hpp"

#include <fmt/format.h>

namespace tintorel::app {

Result<std::string> read_package_argument(const std::filesystem::path& path) {
  auto bytes = package::read_package_bytes(path);
  if (!bytes) return std::unexpected(fmt::format("cannot read {}: {}", path.string(), bytes.error()));
  return bytes;
}

}  // namespace tintorel::app
