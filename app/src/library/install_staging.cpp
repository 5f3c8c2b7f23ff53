/*
 * Names the temporary files that installs write and sweeps away abandoned ones. The two halves are
 * tied by one name pattern: what staging_names produces, is_staging_name must accept, or leftovers
 * would stay in the folder. The sweep deletes an entry only when it is a regular file, has such a
 * name and is old enough, tested in that order, so the write time is read for real candidates
 * only.
 */
#include "library/install_staging.hpp"

#include "log/log.hpp"
#include "logging/log_targets.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace tintorel::app {
namespace {

// ".install-{digits}.tintorel", as staging_names gives them.
bool is_staging_name(std::string_view name) {
  constexpr std::string_view prefix = ".install-";
  constexpr std::string_view suffix = ".tintorel";
  if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
  // The lengths cannot wrap below zero: the prefix ends in "-", which the suffix lacks, so the two
  // never overlap. The shortest match, ".install-.tintorel", leaves no digits and is refused.
  const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  return !digits.empty() && std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; });
}

bool is_stale(const std::filesystem::path& path) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(path, error);
  // A failed time lookup yields the earliest possible time, which would look very old, so the
  // error is tested first and such a file is kept.
  return !error && std::filesystem::file_time_type::clock::now() - written > stale_staging_age;
}

}  // namespace

std::function<std::optional<std::string>(unsigned attempt)> staging_names() {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // The time is captured once, so tries count up from one base: with now = 1000, tries 0, 1 and 2
  // give 1000, 1001 and 1002.
  return [now](unsigned attempt) -> std::optional<std::string> {
    return fmt::format(".install-{}.tintorel", now + attempt);
  };
}

void remove_stale_staging_files(const std::filesystem::path& user_dir) {
  std::error_code error;
  std::filesystem::directory_iterator entries(user_dir, error);
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    const std::filesystem::path& path = entries->path();
    // Kept apart from the loop's `error`, so one unreadable entry is skipped without ending the
    // sweep. symlink_status does not follow links, so a link never passes as a regular file.
    std::error_code status_error;
    const bool regular_file = entries->symlink_status(status_error).type() == std::filesystem::file_type::regular;
    if (!regular_file || !is_staging_name(path.filename().string()) || !is_stale(path)) continue;
    std::error_code removed;
    std::filesystem::remove(path, removed);
    if (removed) {
      log::write(log::Level::warn, log_targets::theme_catalog, "failed to remove stale install staging file",
                 {{"path", path.string()}, {"error", removed.message()}});
    } else {
      log::write(log::Level::info, log_targets::theme_catalog, "removed stale install staging file", {{"path", path.string()}});
    }
  }
}

}  // namespace tintorel::app
