#include "package/theme_package.hpp"

#include "log/log.hpp"
#include "package/external_resource.hpp"
#include "package/load_package_file.hpp"
#include "package/theme_id.hpp"

namespace tintorel::package {
namespace {

constexpr std::string_view log_target = "tintorel_core::package";

std::expected<void, std::string> take_targets(ThemePackageFile& file, const std::filesystem::path& path,
                                              ThemePackage& package) {
  for (auto& [key, target] : file.targets) {
    if (references_external_resource(target.css)) {
      return std::unexpected(
          fmt::format("targets.{}.css contains an external resource; only embedded data URLs are supported", key));
    }
    if (key == "codex" || key == "workbuddy") {
      auto verification = read_verification(target.verification);
      if (!verification) return std::unexpected(fmt::format("targets.{}.verification: {}", key, verification.error()));
      if (key == "codex") {
        package.codex.css = std::move(target.css);
        if (target.options && target.options->renderer_profile) package.codex.renderer_profile = *target.options->renderer_profile;
        if (target.options) package.codex.base_theme = std::move(target.options->base_theme);
        package.codex.verification = std::move(*verification);
      } else {
        package.workbuddy = WorkBuddyTarget{std::move(target.css), std::move(*verification)};
      }
    } else {
      log::warn(log_target, "skipping unsupported package target `{}` in {}", key, path.string());
    }
  }
  return {};
}

// Images the page will receive, each checked for what it can carry into the page.
std::expected<void, std::string> take_images(const PackageAssetsIn& assets, ThemePackage& package) {
  if (assets.images) {
    for (const auto& [id, image] : *assets.images) {
      if (!is_valid_id(id)) {
        log::warn(log_target, "skipping invalid package image id `{}`", id);
        continue;
      }
      auto normalised = normalise_image(image);
      if (!normalised) continue;
      if (auto checked = check_image(*normalised, "assets.images." + id); !checked) return checked;
      package.images.emplace(id, std::move(*normalised));
    }
  }
  if (!package.images.contains("hero") && assets.art) {
    if (auto art = normalise_image(*assets.art)) {
      if (auto checked = check_image(*art, "assets.art"); !checked) return checked;
      package.images.emplace("hero", std::move(*art));
    }
  }
  if (auto hero = package.images.find("hero"); hero != package.images.end()) package.hero = hero->second;
  return {};
}

}  // namespace

std::expected<ThemePackage, std::string> load_theme_package(const std::filesystem::path& path) {
  auto file = load_package_file(path);
  if (!file) return std::unexpected(std::move(file.error()));

  ThemePackage package;
  if (auto targets = take_targets(*file, path, package); !targets) return std::unexpected(std::move(targets.error()));
  if (file->assets) {
    if (auto images = take_images(*file->assets, package); !images) return std::unexpected(std::move(images.error()));
  }
  package.id = std::move(file->theme.id);
  package.display_name = std::move(file->theme.display_name);
  package.version = file->theme.version;
  package.copy = read_brand_copy(file->theme.copy);
  return package;
}

}  // namespace tintorel::package
