#pragma once

// What a Codex config says, read by toml++, and the parts of it that a theme's
// appearance owns: the judge of the config property test and the config fuzz target.
// Header only, so that only the programs that include it need toml++.

#include "codex_config/appearance_lines.hpp"

#include <toml++/toml.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace tintorel::testing {

// What a config says, path by path: "/desktop/list/0" -> "integer 1".
using ConfigValues = std::map<std::string, std::string>;

inline void flatten(const toml::node& node, const std::string& path, ConfigValues& values) {
  if (const toml::table* table = node.as_table()) {
    values[path] = "table";
    for (const auto& [key, child] : *table) flatten(child, path + "/" + std::string(key.str()), values);
  } else if (const toml::array* array = node.as_array()) {
    values[path] = "array";
    for (std::size_t i = 0; i < array->size(); ++i) flatten(*array->get(i), path + "/" + std::to_string(i), values);
  } else {
    std::ostringstream text;
    node.visit([&](const auto& value) { text << value; });
    std::string shown = text.str();
    // TOML lets a reader give a multi-line string's line breaks as it likes.
    for (std::size_t at; (at = shown.find("\\r\\n")) != std::string::npos;) shown.replace(at, 4, "\\n");
    values[path] = std::string(toml::impl::node_type_friendly_names[static_cast<int>(node.type())]) + " " + shown;
  }
}

// None when toml++ does not read `text` as TOML.
inline std::optional<ConfigValues> config_values(std::string_view text) {
  try {
    ConfigValues values;
    flatten(toml::parse(text), "", values);
    return values;
  } catch (const toml::parse_error&) {
    return std::nullopt;
  }
}

inline constexpr const char* appearance_setting_names[] = {"appearanceTheme", "appearanceLightCodeThemeId",
                                                           "appearanceLightChromeTheme"};

// The paths writing may change: our settings in [desktop] and above the first table,
// and [desktop] itself.
inline bool owned_by_appearance(const std::string& path) {
  for (const char* key : appearance_setting_names) {
    for (const std::string& prefix : {std::string("/desktop/") + key, std::string("/") + key}) {
      if (path == prefix || path.starts_with(prefix + "/")) return true;
    }
  }
  return path == "/desktop";
}

inline ConfigValues outside_appearance(const ConfigValues& values) {
  ConfigValues outside;
  for (const auto& [path, value] : values) {
    if (!owned_by_appearance(path)) outside.emplace(path, value);
  }
  return outside;
}

// The values under desktop.<key>, the key included.
inline ConfigValues under_desktop(const ConfigValues& values, const std::string& key) {
  const std::string prefix = "/desktop/" + key;
  ConfigValues found;
  for (const auto& [path, value] : values) {
    if (path == prefix || path.starts_with(prefix + "/")) found.emplace(path, value);
  }
  return found;
}

// What the theme's three lines say.
inline ConfigValues theme_values(const app::AppearanceLines& lines) {
  return *config_values("[desktop]\n" + lines.chrome_theme + "\n" + lines.code_theme + "\n" + lines.theme + "\n");
}

}  // namespace tintorel::testing
