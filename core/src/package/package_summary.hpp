#pragma once

#include "result.hpp"
#include "package/package_file.hpp"
#include "package/preview_image.hpp"

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tintorel::package {

// Hero pictures with more Base64 characters than this are left out of the library
// listing (the card shows colours instead); the page still receives them.
inline constexpr std::size_t max_preview_base64_chars = 3'500'000;

// Larger preview pictures are not kept with the summary: a library of big pictures
// would hold them all at once, and answer every listing with all of them. The
// listing gives the window an address to load such a picture from instead.
inline constexpr std::size_t max_summary_preview_chars = 512 * 1024;

// What the library lists of one package file. The rows and cache entries built from a
// summary share its preview picture rather than copy it.
struct PackageSummary {
  std::string id;
  std::string name;
  std::uint32_t version = 0;
  std::array<std::string, 3> preview_colors;        // accent, surface, ink
  std::shared_ptr<const PreviewImage> preview_img;  // a data URL; null when there is none
  // The package has a preview picture too large to keep here (left out of preview_img).
  bool large_preview = false;
  // "light" or "dark": the appearance the theme sets Codex to (its base theme's mode,
  // light when it names none); none when the mode is another word.
  std::optional<std::string> appearance;
};

// The summary of a parsed package file; `path` names it in the warning about an
// oversized preview picture.
PackageSummary summarise_package(const ThemePackageFile& file, const std::filesystem::path& path);

// Loads the file (its errors unchanged) and summarises it, without copying pictures
// other than a preview picture small enough to keep.
Result<PackageSummary> summarise_package_file(const std::filesystem::path& path);

// The package file's preview picture as a data URL, of any size up to the listing's
// limit; null when the file is no package or has no picture the listing shows.
std::shared_ptr<const PreviewImage> package_preview_file(const std::filesystem::path& path);

}  // namespace tintorel::package
