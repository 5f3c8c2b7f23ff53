#include "package/package_summary.hpp"

#include "log/log.hpp"
#include "log/targets.hpp"
#include "package/css_color.hpp"
#include "package/load_package_file.hpp"
#include "package/package_image.hpp"
#include "package/parse_package.hpp"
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

// Where the preview picture comes from: the hero entry as written in the file (its id
// is not checked here), else the art.
struct PreviewSource {
  const ImageAssetIn* entry = nullptr;
  std::string_view pointer;  // of its Base64 text in the file
  std::string_view field;    // its name in warnings
};

PreviewSource preview_source(const ThemePackageFile& file) {
  if (!file.assets) return {};
  if (file.assets->images) {
    if (auto hero = file.assets->images->find("hero"); hero != file.assets->images->end()) {
      return {&hero->second, "/assets/images/hero/base64", "assets.images.hero"};
    }
  }
  if (file.assets->art) return {&*file.assets->art, "/assets/art/base64", "assets.art"};
  return {};
}

// The number of Base64 characters of a data URL: those after its first "base64,",
// or all of them when there is none. Never more characters than bytes, so only a
// text longer than the limit needs counting.
std::size_t base64_chars(std::string_view head, std::string_view body) {
  constexpr std::string_view marker = "base64,";
  std::string_view head_part;
  if (const std::size_t in_head = head.find(marker); in_head != std::string_view::npos) {
    head_part = head.substr(in_head + marker.size());
  } else if (const std::size_t in_body = body.find(marker); in_body != std::string_view::npos) {
    body.remove_prefix(in_body + marker.size());
  }
  const std::size_t bytes = head_part.size() + body.size();
  if (bytes <= max_preview_base64_chars) return bytes;
  return text::count_code_points(head_part) + text::count_code_points(body);
}

// The picture's address must carry nothing but a MIME type and Base64 text into the
// page that shows it, as the full load demands of every image.
Result<void> check_preview(const ImageAssetIn& source, std::string_view trimmed, std::string_view field) {
  if (!trimmed.starts_with("data:image/")) return check_image(image_mime(source), trimmed, field);
  constexpr std::string_view marker = ";base64,";
  const std::size_t at = trimmed.find(marker);
  if (at == std::string_view::npos) return std::unexpected(fmt::format("{}.base64 is a data URL without Base64 text", field));
  return check_image(trimmed.substr(5, at - 5), trimmed.substr(at + marker.size()), field);
}

// The preview picture's address as a head and the text it ends with, a view of
// `base64`; none, with a warning why, when the listing does not show it.
struct PreviewAddress {
  std::string head;
  std::string_view body;
};

std::optional<PreviewAddress> preview_address(const PreviewSource& source, std::string_view base64,
                                              const std::filesystem::path& path) {
  const std::string_view trimmed = text::trim_whitespace(base64);
  if (trimmed.empty()) return std::nullopt;
  if (auto safe = check_preview(*source.entry, trimmed, source.field); !safe) {
    log::warn(log_targets::package, "preview picture left out of the listing of {}: {}", path.string(), safe.error());
    return std::nullopt;
  }
  std::string head = trimmed.starts_with("data:image/") ? "" : "data:" + image_mime(*source.entry) + ";base64,";
  if (const std::size_t chars = base64_chars(head, trimmed); chars > max_preview_base64_chars) {
    log::warn(log_targets::package, "preview art too large ({} base64 chars) in {}, using color fallback", chars, path.string());
    return std::nullopt;
  }
  return PreviewAddress{.head = std::move(head), .body = trimmed};
}

// The preview address of a read package whose picture texts `text_of` gives.
template <class TextOf>
std::optional<PreviewAddress> preview_of(const ThemePackageFile& file, TextOf text_of, const std::filesystem::path& path) {
  const PreviewSource source = preview_source(file);
  if (source.entry == nullptr) return std::nullopt;
  const std::optional<std::string_view> text = text_of(source);
  return text ? preview_address(source, *text, path) : std::nullopt;
}

// The preview address of a package read apart from its pictures.
std::optional<PreviewAddress> preview_in(const PackageApartFromPictures& package, const std::filesystem::path& path) {
  return preview_of(package.file, [&](const PreviewSource& source) { return package.picture(source.pointer); }, path);
}

PackageSummary summary_of(const ThemePackageFile& file, const std::optional<PreviewAddress>& address) {
  const bool large = address && address->head.size() + address->body.size() > max_summary_preview_chars;
  std::shared_ptr<const PreviewImage> preview;
  if (address && !large) preview = std::make_shared<const PreviewImage>(address->head, std::string(address->body));
  return PackageSummary{.id = file.theme.id,
                        .name = file.theme.display_name,
                        .version = file.theme.version,
                        .preview_colors = preview_colors(file),
                        .preview_img = std::move(preview),
                        .large_preview = large,
                        .appearance = appearance_of(file)};
}

// Reads the package file apart from its pictures and hands the reading to `use` while
// the text it views lives.
template <class Use>
auto use_package_file(const std::filesystem::path& path, Use use) -> Result<decltype(use(std::declval<const PackageApartFromPictures&>()))> {
  const auto text = read_package_text(path);
  if (!text) return std::unexpected(text.error());
  const auto parsed = parse_package_text_apart_from_pictures(*text);
  if (!parsed) return std::unexpected(unparsed_package_error(*text, parsed.error(), path));
  return use(*parsed);
}

}  // namespace

PackageSummary summarise_package(const ThemePackageFile& file, const std::filesystem::path& path) {
  const auto text_of = [](const PreviewSource& source) { return std::optional<std::string_view>(source.entry->base64); };
  return summary_of(file, preview_of(file, text_of, path));
}

Result<PackageSummary> summarise_package_file(const std::filesystem::path& path) {
  return use_package_file(path, [&](const PackageApartFromPictures& package) {
    return summary_of(package.file, preview_in(package, path));
  });
}

std::shared_ptr<const PreviewImage> package_preview_file(const std::filesystem::path& path) {
  const auto preview = use_package_file(path, [&](const PackageApartFromPictures& package) {
    const auto address = preview_in(package, path);
    return address ? std::make_shared<const PreviewImage>(address->head, std::string(address->body)) : nullptr;
  });
  return preview ? *preview : nullptr;
}

}  // namespace tintorel::package
