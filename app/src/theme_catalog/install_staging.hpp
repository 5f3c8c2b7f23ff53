#pragma once

#include "result.hpp"

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tintorel::app {

// An install writes the package to ".install-{milliseconds}.tintorel" in the user
// themes folder, checks it there and renames it into place; the leading dot keeps the
// file out of listings meanwhile.

// Staging files untouched for this long are left over from an install that crashed:
// a running install writes its file and renames it within seconds.
inline constexpr std::chrono::minutes stale_staging_age{5};

// Writes `content` to a new staging file; the error is the system's reason.
Result<std::filesystem::path> stage_package(const std::filesystem::path& user_dir,
                                                                std::string_view content);

// Removes the staging files in `user_dir` last written more than stale_staging_age
// ago; never a younger one, which another install may still be writing or checking.
// Failures are logged, never returned.
void remove_stale_staging_files(const std::filesystem::path& user_dir);

}  // namespace tintorel::app
