#pragma once

#include <cstdint>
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
  // The agent keeps Codex themed once the window is closed, and starts at login.
  bool keep_themed_when_closed = true;
  // The launcher entry "Codex (themed)" exists.
  bool start_codex_themed = false;
  // The agent restarts a Codex that runs without the DevTools port, after telling.
  bool restart_codex_to_apply = false;

  bool operator==(const AppSettings&) const = default;
};

// The file's text: two-space JSON, keys in the order above (camel case:
// keepThemedWhenClosed, startCodexThemed, restartCodexToApply), null for no theme.
std::string settings_to_text(const AppSettings& settings);

// The strict reading of the file's text: nullopt for bad JSON, no cdpPort, a duplicate
// key, a wrong type, a port beyond 16 bits or a second value. Unknown keys are ignored;
// only cdpPort is required.
std::optional<AppSettings> settings_from_text(std::string_view text);

}  // namespace tintorel::app
