#include "package/package_summary.hpp"

#include "log/log.hpp"
#include "package/load_package_file.hpp"
#include "package/package_image.hpp"
#include "text/trim.hpp"
#include "text/utf8.hpp"

namespace tintorel::package {
namespace {

constexpr std::string_view log_target = "tintorel_core::package";

// The listing's own fallbacks, not the colours written into Codex's settings.
std::array<std::string, 3> preview_colors(const ThemePackageFile& file) {
  std::array<std::string, 3> colors = {"#84CC16", "#F7FEE7", "#1A2E05"};
  const ThemeTargetIn& codex = file.targets.at("codex");
  if (!codex.options || !codex.options->base_theme) return colors;
  const BaseTheme& base = *codex.options->base_theme;
  if (base.accent) colors[0] = *base.accent;
  if (base.surface) colors[1] = *base.surface;
  if (base.ink) colors[2] = *base.ink;
  return colors;
}

// The hero entry as written in the file (its id is not checked here), else the art.
const ImageAssetIn* preview_source(const ThemePackageFile& file) {
  if (!file.assets) return nullptr;
  if (file.assets->images) {
    if (auto hero = file.assets->images->find("hero"); hero != file.assets->images->end()) return &hero->second;
  }
  return file.assets->art ? &*file.assets->art : nullptr;
}

std::optional<std::string> preview_img(const ThemePackageFile& file, const std::filesystem::path& path) {
  const ImageAssetIn* source = preview_source(file);
  if (source == nullptr) return std::nullopt;
  const std::string_view text = text::trim_whitespace(source->base64);
  if (text.empty()) return std::nullopt;
  std::string url;
  if (text.starts_with("data:image/")) {
    url = text;
  } else {
    // Built in place: pictures run to megabytes, and a formatting buffer would copy them twice more.
    const std::string mime = image_mime(*source);
    url.reserve(5 + mime.size() + 8 + text.size());
    url.append("data:").append(mime).append(";base64,").append(text);
  }

  constexpr std::string_view marker = "base64,";
  const std::size_t found = url.find(marker);
  const std::string_view base64 =
      found == std::string::npos ? std::string_view(url) : std::string_view(url).substr(found + marker.size());
  if (base64.size() <= max_preview_base64_chars) return url;  // never more characters than bytes
  const std::size_t chars = text::count_code_points(base64);
  if (chars <= max_preview_base64_chars) return url;
  log::warn(log_target, "preview art too large ({} base64 chars) in {}, using color fallback", chars, path.string());
  return std::nullopt;
}

}  // namespace

PackageSummary summarise_package(const ThemePackageFile& file, const std::filesystem::path& path) {
  return PackageSummary{file.theme.id, file.theme.display_name, file.theme.version, preview_colors(file),
                        preview_img(file, path)};
}

std::expected<PackageSummary, std::string> summarise_package_file(const std::filesystem::path& path) {
  auto file = load_package_file(path);
  if (!file) return std::unexpected(std::move(file.error()));
  return summarise_package(*file, path);
}

}  // namespace tintorel::package
