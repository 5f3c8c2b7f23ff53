/*
 * Renders a package file or a theme folder for injection. Both ways meet in rendered(), which
 * passes on a load error or pairs the rendered theme with its display name.
 */
#include "flows/theme_to_show.hpp"

#include "authoring/theme_folder.hpp"
#include "package/parse_package.hpp"
#include "package/theme_package.hpp"

namespace tintorel::app {
namespace {

Result<ThemeToShow> rendered(const Result<package::ThemePackage>& package) {
  if (!package) return std::unexpected(package.error());
  auto theme = inject::render_theme(*package);
  if (!theme) return std::unexpected(std::move(theme.error()));
  return ThemeToShow{package->display_name, std::move(*theme)};
}

}  // namespace

Result<ThemeToShow> theme_of_package_file(const std::filesystem::path& file) {
  return rendered(package::load_theme_package(file));
}

Result<ThemeToShow> theme_of_folder(const std::filesystem::path& folder) {
  // The folder is packed in memory and the text parsed back, so nothing is written to disk here.
  auto text = authoring::pack_theme_folder(folder);
  if (!text) return std::unexpected(std::move(text.error()));
  auto file = package::parse_package_text(*text);
  if (!file) return std::unexpected(std::move(file.error()));
  return rendered(package::theme_package_of(std::move(*file), folder));
}

}  // namespace tintorel::app
