#include "cli/package_file_argument.hpp"

#include "package/load_package_file.hpp"
#include "result.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <fstream>

namespace tintorel::app {

Result<std::string> read_package_argument(const std::filesystem::path& path) {
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::unexpected(fmt::format("cannot read {}: {}", path.string(), std::generic_category().message(errno)));
  std::string bytes;
  bytes.resize_and_overwrite(package::max_package_bytes + 1, [&](char* buffer, std::size_t size) {
    file.read(buffer, static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(file.gcount());
  });
  if (file.bad()) return std::unexpected(fmt::format("cannot read {}: {}", path.string(), std::generic_category().message(errno)));
  return bytes;
}

}  // namespace tintorel::app
