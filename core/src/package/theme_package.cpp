/*
 * Turns a parsed package file into a ThemePackage in two passes. check_theme_package only reads
 * the file, giving errors and warnings; build_package then moves the texts out and silently skips
 * what was warned about. theme_package_of keeps that order, and load_theme_package puts the
 * loading in front. Both passes must agree on which targets and images count, or something
 * unchecked could reach the page.
 */
#include "package/theme_package.hpp"

#include "log/log.hpp"
#include "log/targets.hpp"
#include "package/external_resource.hpp"
#include "package/load_package_file.hpp"
#include "package/theme_id.hpp"
#include "result.hpp"

namespace tintorel::package {
namespace {

// A key added here also needs its own branch in build_package, which stores each supported target
// other than `codex` as the workbuddy one.
bool is_supported_target(std::string_view key) { return key == "codex" || key == "workbuddy"; }

// Both passes read the block through this function, so a bad one gives the same message in either.
Result<Verification> target_verification(std::string_view key, const ThemeTargetIn& target) {
  auto verification = read_verification(target.verification);
  if (!verification) return std::unexpected(fmt::format("targets.{}.verification: {}", key, verification.error()));
  return verification;
}

// The images with valid ids, the art as the hero when `images` has none.
void take_images(const PackageAssetsIn& assets, ThemePackage& package) {
  if (assets.images) {
    for (const auto& [id, image] : *assets.images) {
      if (!is_valid_id(id)) continue;
      // An image that normalise_image gives nothing for is dropped without an error.
      if (auto normalised = normalise_image(image)) package.images.emplace(id, std::move(*normalised));
    }
  }
  // Asked after the loop, so a "hero" entry that was dropped above still lets the art take its
  // place.
  if (!package.images.contains("hero") && assets.art) {
    if (auto art = normalise_image(*assets.art)) package.images.emplace("hero", std::move(*art));
  }
  // The hero is a copy; the entry stays in `images`, from which the page's data URLs are made.
  if (auto hero = package.images.find("hero"); hero != package.images.end()) package.hero = hero->second;
}

// Every image the page will receive (those take_images keeps) must be safe to put
// into the page; an invalid id is warned about.
Result<void> check_images(const PackageAssetsIn& assets) {
  bool has_hero = false;
  if (assets.images) {
    for (const auto& [id, image] : *assets.images) {
      if (!is_valid_id(id)) {
        log::warn(log_targets::package, "skipping invalid package image id `{}`", id);
        continue;
      }
      const std::string_view base64 = image_base64(image);
      // An image without text is not checked and does not count as the hero, so the art is checked
      // in its place below.
      if (base64.empty()) continue;
      has_hero = has_hero || id == "hero";
      if (auto checked = check_image(image_mime(image), base64, "assets.images." + id); !checked) return checked;
    }
  }
  // The art is checked only when it would be used: with a usable "hero" in `images` it is passed
  // over, with only a "logo" there it is checked.
  if (has_hero || !assets.art) return {};
  const std::string_view art = image_base64(*assets.art);
  if (art.empty()) return {};
  return check_image(image_mime(*assets.art), art, "assets.art");
}

// The package of a checked file, which gives up its texts. What the check warned
// about (other targets, images with invalid ids) is left out.
Result<ThemePackage> build_package(ThemePackageFile&& file) {
  ThemePackage package;
  for (auto& [key, target] : file.targets) {
    if (!is_supported_target(key)) continue;
    auto verification = target_verification(key, target);
    if (!verification) return std::unexpected(std::move(verification.error()));
    if (key == "codex") {
      package.codex.css = std::move(target.css);
      // Without a profile in the file, the target keeps default_renderer_profile.
      if (target.options && target.options->renderer_profile) package.codex.renderer_profile = *target.options->renderer_profile;
      if (target.options) package.codex.base_theme = std::move(target.options->base_theme);
      package.codex.verification = std::move(*verification);
    } else {
      package.workbuddy = WorkBuddyTarget{std::move(target.css), std::move(*verification)};
    }
  }
  if (file.assets) take_images(*file.assets, package);
  package.id = std::move(file.theme.id);
  package.display_name = std::move(file.theme.display_name);
  package.version = file.theme.version;
  package.copy = read_brand_copy(file.theme.copy);
  return package;
}

}  // namespace

Result<void> check_theme_package(const ThemePackageFile& file, const std::filesystem::path& path) {
  for (const auto& [key, target] : file.targets) {
    // This comes before the test for supported targets, so an external resource in a skipped
    // target's css still fails the whole package.
    if (references_external_resource(target.css)) {
      return std::unexpected(
          fmt::format("targets.{}.css contains an external resource; only embedded data URLs are supported", key));
    }
    if (!is_supported_target(key)) {
      log::warn(log_targets::package, "skipping unsupported package target `{}` in {}", key, path.string());
      continue;
    }
    // Only the error matters here; the value is dropped and build_package reads the block again.
    if (auto verification = target_verification(key, target); !verification) {
      return std::unexpected(std::move(verification.error()));
    }
  }
  if (file.assets) return check_images(*file.assets);
  return {};
}

// The file is owned here, so after the checks, which need its texts intact, they can be moved into
// the package.
Result<ThemePackage> theme_package_of(ThemePackageFile file, const std::filesystem::path& path) {
  if (auto checked = check_theme_package(file, path); !checked) return std::unexpected(std::move(checked.error()));
  return build_package(std::move(file));
}

Result<ThemePackage> load_theme_package(const std::filesystem::path& path) {
  auto file = load_package_file(path);
  if (!file) return std::unexpected(std::move(file.error()));
  return theme_package_of(std::move(*file), path);
}

}  // namespace tintorel::package
