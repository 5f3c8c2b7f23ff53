#include "platform/replace_executable.hpp"

#include <unistd.h>

#include <system_error>

namespace tintorel::platform {

bool user_may_replace(const std::filesystem::path& executable) {
  // A link is replaced where it leads (see write_atomically): that file's folder counts.
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(executable, error);
  if (error) return false;
  return ::access(file.c_str(), W_OK) == 0 && ::access(file.parent_path().c_str(), W_OK) == 0;
}

}  // namespace tintorel::platform
