#pragma once

#include "result.hpp"
#include "state/app_paths.hpp"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tintorel::app {

// tintorel.log in the log folder, the file every process of the program logs to.
Result<std::filesystem::path> log_file_path(const AppPaths& paths);

// The last `count` records of a log file's text at level error or warning, oldest
// first, each its line as written:
//   "2026-12-01T10:00:00.000Z warning tintorel_core::inject: early inject register failed on A: …"
std::vector<std::string> last_problems(std::string_view log_text, std::size_t count);

}  // namespace tintorel::app
