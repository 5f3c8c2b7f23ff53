#include "platform/update_install.hpp"

#include "platform/replace_executable.hpp"
#include "platform/whole_file.hpp"

#include <string>

namespace tintorel::platform {
namespace {

// Whether dpkg installed `file` as part of our package. The database is looked for at
// every folder above the file, each taken as the root of an installation, so that an
// installation into another root (`dpkg --root`) is known by its own database too:
// /var/lib/dpkg/info/tintorel.list under that root names the file relative to it.
bool installed_by_dpkg(const std::filesystem::path& file) {
  for (std::filesystem::path root = file.parent_path();; root = root.parent_path()) {
    const auto list = read_whole_file(root / "var/lib/dpkg/info/tintorel.list");
    if (list) {
      const std::string listed = "/" + file.lexically_relative(root).string();
      for (std::size_t start = 0; start < list->size();) {
        const std::size_t end = std::min(list->find('\n', start), list->size());
        if (std::string_view(*list).substr(start, end - start) == listed) return true;
        start = end + 1;
      }
    }
    if (root == root.parent_path()) return false;
  }
}

}  // namespace

std::string_view update_target() {
#if defined(__aarch64__)
  return "linux-aarch64";
#else
  return "linux-x86_64";
#endif
}

bool updates_itself(const std::filesystem::path& executable) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(executable, error);
  if (error) return false;
  return !installed_by_dpkg(file) && user_may_replace(file);
}

Result<void> install_update(const std::filesystem::path& executable, std::string_view artifact) {
  return replace_executable(executable, artifact);
}

}  // namespace tintorel::platform
