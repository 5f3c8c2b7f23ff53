#pragma once

#include "result.hpp"

#include <expected>
#include <filesystem>
#include <string>

namespace tintorel::app {

// The bytes of a package file named on the command line, for `tintorel install FILE`.
// A file larger than a package may be is read only far enough to show it, so the
// install refuses it without the program holding all of it.
Result<std::string> read_package_argument(const std::filesystem::path& path);

}  // namespace tintorel::app
