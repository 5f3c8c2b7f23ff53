#include "platform/update_install.hpp"

#include "platform/replace_executable.hpp"

namespace tintorel::platform {

std::string_view update_target() {
#if defined(__aarch64__)
  return "linux-aarch64";
#else
  return "linux-x86_64";
#endif
}

bool updates_itself(const std::filesystem::path& executable) { return user_may_replace(executable); }

Result<void> install_update(const std::filesystem::path& executable, std::string_view artifact) {
  return replace_executable(executable, artifact);
}

}  // namespace tintorel::platform
