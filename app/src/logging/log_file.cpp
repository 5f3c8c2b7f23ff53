#include "logging/log_file.hpp"

#include <algorithm>

namespace tintorel::app {
namespace {

// A record's line: time (UTC, "…T…Z"), level and target, each followed by one space.
// Lines that continue a message over several lines start otherwise.
bool is_problem(std::string_view line) {
  const auto time_end = line.find(' ');
  if (time_end == std::string_view::npos) return false;
  const std::string_view time = line.substr(0, time_end);
  if (!time.ends_with('Z') || time.find('T') == std::string_view::npos) return false;
  const std::string_view rest = line.substr(time_end + 1);
  return rest.starts_with("error ") || rest.starts_with("warning ") || rest.starts_with("critical ");
}

}  // namespace

Result<std::filesystem::path> log_file_path(const AppPaths& paths) {
  if (!paths.logs) return std::unexpected(paths.logs.error());
  return *paths.logs / "tintorel.log";
}

std::vector<std::string> last_problems(std::string_view log_text, std::size_t count) {
  std::vector<std::string> found;
  // From the end, one line at a time, until enough are found.
  std::size_t end = log_text.size();
  while (end > 0 && found.size() < count) {
    const std::size_t newline = log_text.rfind('\n', end - 1);
    const std::size_t start = newline == std::string_view::npos ? 0 : newline + 1;
    std::string_view line = log_text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (is_problem(line)) found.emplace_back(line);
    end = newline == std::string_view::npos ? 0 : newline;
  }
  std::ranges::reverse(found);
  return found;
}

}  // namespace tintorel::app
