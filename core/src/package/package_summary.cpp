#include "package/package_summary.hpp"

#include "log/log.hpp"
#include "log/targets.hpp"
#include "package/css_color.hpp"
#include "package/load_package_file.hpp"
#include "package/package_image.hpp"
#include "result.hpp"
#include "text/trim.hpp"
#include "text/utf8.hpp"

#include <fmt/format.h>

namespace tintorel::package {
namespace {

// The file's colour when it is a CSS colour the page can show, else the fallback kept.
void take_preview_color(std::string& color, const std::optional<std::string>& given) {
  if (given && is_css_color(*given)) color = *given;
}

// The listing's own fallbacks, not the colours written into Codex's settings.
std::array<std::string, 3> preview_colors(const ThemePackageFile& file) {
  std::array<std::string, 3> colors = {"#84CC16", "#F7FEE7", "#1A2E05"};
  const ThemeTargetIn& codex = file.targets.at("codex");
  if (!codex.options || !codex.options->base_theme) return colors;
  const BaseTheme& base = *codex.options->base_theme;
  take_preview_color(colors[0], base.accent);
  take_preview_color(colors[1], base.surface);
  take_preview_color(colors[2], base.ink);
  return colors;
}

std::optional<std::string> appearance_of(const ThemePackageFile& file) {
  const ThemeTargetIn& codex = file.targets.at("codex");
  const bool named = codex.options && codex.options->base_theme && codex.options->base_theme->mode;
  const std::string mode = named ? *codex.options->base_theme->mode : "light";
  if (mode == "light" || mode == "dark") return mode;
  return std::nullopt;
}

// The hero entry as written in the file (its id is not checked here), else the art.
ImageAssetIn* preview_source(ThemePackageFile& file) {
  if (!file.assets) return nullptr;
  if (file.assets->images) {
    if (auto hero = file.assets->images->find("hero"); hero != file.assets->images->end()) return &hero->second;
  }
  return file.assets->art ? &*file.assets->art : nullptr;
}

// The number of Base64 characters of a data URL: those after its first "base64,",
// or all of them when there is none. Never more characters than bytes, so only a
// text longer than the limit needs counting.
std::size_t base64_chars(const PreviewImage& url) {
  constexpr std::string_view marker = "base64,";
  std::string_view head_part, body_part = url.body();
  if (const std::size_t in_head = url.head().find(marker); in_head != std::string_view::npos) {
    head_part = url.head().substr(in_head + marker.size());
  } else if (const std::size_t in_body = body_part.find(marker); in_body != std::string_view::npos) {
    body_part.remove_prefix(in_body + marker.size());
  }
  const std::size_t bytes = head_part.size() + body_part.size();
  if (bytes <= max_preview_base64_chars) return bytes;
  return text::count_code_points(head_part) + text::count_code_points(body_part);
}

// The picture's address must carry nothing but a MIME type and Base64 text into the
// page that shows it, as the full load demands of every image.
Result<void> check_preview(const ImageAssetIn& source, std::string_view trimmed,
                                               std::string_view field) {
  if (!trimmed.starts_with("data:image/")) return check_image(image_mime(source), trimmed, field);
  constexpr std::string_view marker = ";base64,";
  const std::size_t at = trimmed.find(marker);
  if (at == std::string_view::npos) return std::unexpected(fmt::format("{}.base64 is a data URL without Base64 text", field));
  return check_image(trimmed.substr(5, at - 5), trimmed.substr(at + marker.size()), field);
}

}  // namespace

std::shared_ptr<const PreviewImage> package_preview(ThemePackageFile& file, const std::filesystem::path& path) {
  ImageAssetIn* source = preview_source(file);
  if (source == nullptr) return nullptr;
  const std::string_view trimmed = text::trim_whitespace(source->base64);
  if (trimmed.empty()) return nullptr;
  const bool is_art = file.assets->art && source == &*file.assets->art;
  const std::string_view field = is_art ? "assets.art" : "assets.images.hero";
  if (auto safe = check_preview(*source, trimmed, field); !safe) {
    log::warn(log_targets::package, "preview picture left out of the listing of {}: {}", path.string(), safe.error());
    return nullptr;
  }
  const std::size_t offset = static_cast<std::size_t>(trimmed.data() - source->base64.data());
  const std::string head = trimmed.starts_with("data:image/") ? "" : "data:" + image_mime(*source) + ";base64,";
  PreviewImage url(head, std::move(source->base64), offset, trimmed.size());

  const std::size_t chars = base64_chars(url);
  if (chars <= max_preview_base64_chars) return std::make_shared<const PreviewImage>(std::move(url));
  log::warn(log_targets::package, "preview art too large ({} base64 chars) in {}, using color fallback", chars, path.string());
  return nullptr;
}

PackageSummary summarise_package(ThemePackageFile&& file, const std::filesystem::path& path) {
  auto colors = preview_colors(file);
  auto preview = package_preview(file, path);
  const bool large = preview && preview->size() > max_summary_preview_chars;
  return PackageSummary{.id = std::move(file.theme.id),
                        .name = std::move(file.theme.display_name),
                        .version = file.theme.version,
                        .preview_colors = std::move(colors),
                        .preview_img = large ? nullptr : std::move(preview),
                        .large_preview = large,
                        .appearance = appearance_of(file)};
}

Result<PackageSummary> summarise_package_file(const std::filesystem::path& path) {
  auto file = load_package_file(path);
  if (!file) return std::unexpected(std::move(file.error()));
  return summarise_package(std::move(*file), path);
}

}  // namespace tintorel::package
