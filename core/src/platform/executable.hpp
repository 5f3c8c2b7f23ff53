#pragma once

#include "result.hpp"

#include <expected>
#include <filesystem>
#include <string>

namespace tintorel::platform {

// The running program's executable file, and its folder.
Result<std::filesystem::path> executable_file();
Result<std::filesystem::path> executable_dir();

}  // namespace tintorel::platform
