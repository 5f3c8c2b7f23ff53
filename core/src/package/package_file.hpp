#pragma once

#include <boost/json/string.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tintorel::package {

// The records of a .tintorel document as read, before the loader's checks and
// defaults. Absent optional keys (and null ones) are nullopt.

struct BaseThemeFonts {
  std::optional<std::string> mac_code;
  std::optional<std::string> mac_ui;
  std::optional<std::string> windows_code;
  std::optional<std::string> windows_ui;
};

struct SemanticColors {
  std::optional<std::string> diff_added;
  std::optional<std::string> diff_removed;
  std::optional<std::string> skill;
};

// Codex's own appearance settings, written to its configuration when the theme is applied.
struct BaseTheme {
  std::optional<std::string> mode;
  std::optional<std::string> code_theme;
  std::optional<std::string> accent;
  std::optional<double> contrast;
  std::optional<std::string> ink;
  std::optional<std::string> surface;
  std::optional<bool> opaque_windows;
  std::optional<BaseThemeFonts> fonts;
  std::optional<SemanticColors> semantic_colors;
};

struct CodexTargetOptions {
  std::optional<std::string> renderer_profile;
  std::optional<BaseTheme> base_theme;
};

struct ThemeTargetIn {
  std::string css;
  std::optional<CodexTargetOptions> options;
  boost::json::value verification;  // raw; null when absent, read by the full load
};

struct ImageAssetIn {
  std::string filename;
  std::optional<std::string> mime_type;
  // Images are most of a package's bytes: the text is moved out of the parsed
  // document rather than copied.
  boost::json::string base64;
};

struct PackageAssetsIn {
  std::optional<std::map<std::string, ImageAssetIn>> images;  // byte-wise ascending ids
  std::optional<ImageAssetIn> art;
};

struct ThemeMetaIn {
  std::string id;
  std::string display_name;
  std::uint32_t version = 0;
  boost::json::value copy;  // any JSON value; only an object contributes texts
};

struct ThemePackageFile {
  std::string format;
  std::uint32_t schema_version = 0;
  ThemeMetaIn theme;
  std::map<std::string, ThemeTargetIn> targets;  // byte-wise ascending app ids
  std::optional<PackageAssetsIn> assets;
};

}  // namespace tintorel::package
