#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tintorel::app {

// An install writes the package to ".install-{milliseconds}.tintorel" in the user
// themes folder, checks it there and renames it into place; the leading dot keeps the
// file out of listings meanwhile.

// Staging files untouched for this long are left over from an install that crashed:
// a running install writes its file and renames it within seconds.
inline constexpr std::chrono::minutes stale_staging_age{5};

// Staging names for an install starting now: try 0 is ".install-{now}.tintorel" and
// each further try takes the next millisecond, so two installs in the same millisecond
// take the next free number rather than share one file.
std::function<std::optional<std::string>(unsigned attempt)> staging_names();

// Removes the staging files in `user_dir` last written more than stale_staging_age
// ago; never a younger one, which another install may still be writing or checking.
// Failures are logged, never returned.
void remove_stale_staging_files(const std::filesystem::path& user_dir);

}  // namespace tintorel::app
