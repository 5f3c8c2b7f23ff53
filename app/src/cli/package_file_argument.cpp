#include "cli/package_file_argument.hpp"

#include "package/load_package_file.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <fstream>

namespace tintorel::app {

std::expected<std::string, std::string> read_package_argument(const std::filesystem::path& path) {
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::unexpected(fmt::format("cannot read {}: {}", path.string(), std::generic_category().message(errno)));
  std::string bytes(package::max_package_bytes + 1, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (file.bad()) return std::unexpected(fmt::format("cannot read {}: {}", path.string(), std::generic_category().message(errno)));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return bytes;
}

}  // namespace tintorel::app
