#pragma once

#include "result.hpp"
#include "package/brand_copy.hpp"
#include "package/package_file.hpp"
#include "package/package_image.hpp"
#include "package/verification.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace tintorel::package {

inline constexpr std::string_view default_renderer_profile = "codex-theme-v1";

struct CodexTarget {
  std::string css;
  std::string renderer_profile{default_renderer_profile};
  std::optional<BaseTheme> base_theme;
  Verification verification;
};

struct WorkBuddyTarget {
  std::string css;
  Verification verification;
};

// A checked and normalised package, ready to apply.
struct ThemePackage {
  std::string id;
  std::string display_name;
  std::uint32_t version = 0;
  BrandCopy copy;
  CodexTarget codex;
  std::optional<WorkBuddyTarget> workbuddy;
  std::map<std::string, PackageImage> images;  // byte-wise ascending ids
  std::optional<PackageImage> hero;
};

// What the full load checks that parsing does not: no target's css may load from the
// network, the verification blocks must have their shape, and every image the page
// receives must pass check_image. Targets other than
// codex and workbuddy, and images with invalid ids, are reported with a warning that
// names `path`; the package leaves them out.
Result<void> check_theme_package(const ThemePackageFile& file, const std::filesystem::path& path);

// The checks above and the package built from an already loaded file.
Result<ThemePackage> theme_package_of(ThemePackageFile file, const std::filesystem::path& path);

// The full load: loads the package file (its errors unchanged), checks it as above
// and builds the package; `assets.art` is the hero when `images` has none.
Result<ThemePackage> load_theme_package(const std::filesystem::path& path);

}  // namespace tintorel::package
