/*
 * Converts between levels and their names through one table.
 */
#include "log/level.hpp"

#include "text/ascii.hpp"

#include <array>

namespace tintorel::log {
namespace {

// Must stay in the order of the Level enum, because both functions use a level's number as the
// index: "warn" is found at 2, which is Level::warn.
constexpr std::array<std::string_view, 6> names = {"OFF", "ERROR", "WARN", "INFO", "DEBUG", "TRACE"};

}  // namespace

std::optional<Level> parse_level(std::string_view text) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (text::equals_ignoring_ascii_case(text, names[i])) return static_cast<Level>(i);
  }
  return std::nullopt;
}

std::string_view level_name(Level level) { return names[static_cast<std::size_t>(level)]; }

}  // namespace tintorel::log
