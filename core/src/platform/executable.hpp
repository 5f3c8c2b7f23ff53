#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace tintorel::platform {

// The folder of the running program's executable file.
std::expected<std::filesystem::path, std::string> executable_dir();

}  // namespace tintorel::platform
