#include "log/level.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace tintorel::log {
namespace {

constexpr std::array<std::string_view, 6> names = {"OFF", "ERROR", "WARN", "INFO", "DEBUG", "TRACE"};

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return std::toupper(static_cast<unsigned char>(x)) == y; });
}

}  // namespace

std::optional<Level> parse_level(std::string_view text) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (equals_ignoring_case(text, names[i])) return static_cast<Level>(i);
  }
  return std::nullopt;
}

std::string_view level_name(Level level) { return names[static_cast<std::size_t>(level)]; }

}  // namespace tintorel::log
