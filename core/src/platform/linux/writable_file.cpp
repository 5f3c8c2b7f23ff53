/*
 * Tells whether the current user may write to an existing file, links followed.
 */
#include "platform/writable_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tintorel::platform {

bool is_writable_file(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  // Root passes the access check whatever the mode, so a file without any write bit is refused
  // here.
  if (::geteuid() == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace tintorel::platform
