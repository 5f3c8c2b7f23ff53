#pragma once

#include "result.hpp"

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintorel::authoring {

// The theme.json of a theme folder, checked: what the package's theme record and the
// codex target's options are built from.
struct ThemeManifest {
  std::string id;
  std::string name;
  std::uint32_t version = 0;
  std::optional<boost::json::object> copy;  // brand texts, every value a string
  boost::json::object swatches;             // accent, surface, ink, in that order
  boost::json::object base_theme;           // the rest of Codex's settings, as written
  std::optional<std::string> renderer_profile;
  boost::json::object verification;  // target id -> that target's verification block
  // Members the package has no place for ("colour", "copy.brandTittle"): left out of
  // the package, worth a warning since they are most likely typing mistakes.
  std::vector<std::string> unknown_keys;
};

// Reads theme.json's text. Errors start with "theme.json", with the line and column
// where the JSON reading stopped:
//   "theme.json:4:12: syntax error"        "theme.json: missing field `swatches`"
//   "theme.json: baseTheme.accent is not allowed: the accent colour is swatches.accent"
Result<ThemeManifest> read_theme_manifest(std::string_view text);

}  // namespace tintorel::authoring
