#pragma once

#include "lib/app_paths.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tintorel::app {

inline constexpr std::uint16_t default_cdp_port = 9335;
inline constexpr std::uint16_t lowest_cdp_port = 1024;

// The persisted settings, settings.json in the application data folder.
struct AppSettings {
  std::uint16_t cdp_port = default_cdp_port;
  std::optional<std::string> applied_theme_id;

  bool operator==(const AppSettings&) const = default;
};

// Reads settings.json. A missing, unreadable or malformed file (bad JSON, no cdpPort,
// a duplicate key, a wrong type, a port beyond 16 bits, a second value) gives the
// defaults and stays as it is; a port below 1024 is read as 9335.
AppSettings load_settings(const AppPaths& paths);

// Replaces settings.json whole (through a temporary file and a rename). Refuses a port
// below 1024.
std::expected<void, std::string> save_settings(const AppPaths& paths, const AppSettings& settings);

// The file's text form and its strict reading, apart from the file.
std::string settings_to_text(const AppSettings& settings);
std::optional<AppSettings> settings_from_text(std::string_view text);

}  // namespace tintorel::app
