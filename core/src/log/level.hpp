#pragma once

#include <optional>
#include <string_view>

namespace tintorel::log {

// Ordered from least to most verbose, so "a <= b" reads "a is shown when b is allowed".
enum class Level { off, error, warn, info, debug, trace };

// Case-insensitive: "warn", "WARN", "Warn"; nullopt for anything else.
std::optional<Level> parse_level(std::string_view text);

// "ERROR", "WARN", "INFO", "DEBUG", "TRACE", "OFF"
std::string_view level_name(Level level);

}  // namespace tintorel::log
