#pragma once

#include "package/preview_image.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintorel::app {

enum class ThemeSource { builtin, installed, remote };

// "builtin", "installed", "remote"
std::string_view source_name(ThemeSource source);

// One theme as the library and catalog pages show it: a package's summary with where
// it comes from (source, file), whether it is the applied theme, and what the catalog
// knows of it; a catalog theme that is not on this machine has the catalog's part only.
struct ThemeMetadata {
  std::string id;
  std::string name;
  std::string location;  // the package file; empty for remote rows
  // A data URL or an address. Pictures run to megabytes, so rows share them with
  // the listing's cache instead of copying; null when there is none.
  std::shared_ptr<const package::PreviewImage> preview_img;
  std::vector<std::string> preview_colors;  // accent, surface, ink; the index's colours for remote rows, if any
  bool is_applied = false;
  ThemeSource source = ThemeSource::builtin;
  std::optional<std::uint32_t> version;  // null for remote rows
  std::optional<std::uint32_t> remote_version;
  bool update_available = false;
  std::optional<std::string> theme_url;
  std::optional<std::string> appearance;  // "light" or "dark"; null for remote rows
};

// The row's JSON object, keys in their fixed order: id, name, location, previewImg,
// previewColors, isApplied, source, version, remoteVersion, updateAvailable, themeUrl,
// appearance.
boost::json::value to_json(const ThemeMetadata& row);

boost::json::value to_json(const std::vector<ThemeMetadata>& rows);

}  // namespace tintorel::app
