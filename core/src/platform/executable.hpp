#pragma once

#include "result.hpp"

#include <expected>
#include <filesystem>
#include <string>

namespace tintorel::platform {

// The folder of the running program's executable file.
Result<std::filesystem::path> executable_dir();

}  // namespace tintorel::platform
