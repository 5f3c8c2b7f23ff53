/*
 * Turns package text into checked structs. The field tables tie JSON keys to struct members and
 * nest from the fonts up to the whole package. Both public parsing functions go through
 * parse_package: strict parsing that notes repeated keys, reading by schema, then check_package.
 * They differ only in the predicate that says which strings are held apart; picture() later finds
 * such a string by its JSON pointer.
 */
#include "package/parse_package.hpp"

#include "json/record.hpp"
#include "json/strict_parse.hpp"
#include "package/theme_id.hpp"
#include "package/theme_version.hpp"
#include "result.hpp"
#include "text/ascii.hpp"
#include "text/trim.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <ranges>
#include <vector>

namespace tintorel::package {
namespace {

// The document's records. Known keys may not repeat inside a record; maps (targets,
// images), free JSON values (copy, verification) and unknown keys may, and then the
// last value counts.

constexpr json::Field<BaseThemeFonts> fonts_fields[] = {
    json::optional<&BaseThemeFonts::mac_code>("macCode"),
    json::optional<&BaseThemeFonts::mac_ui>("macUi"),
    json::optional<&BaseThemeFonts::windows_code>("windowsCode"),
    json::optional<&BaseThemeFonts::windows_ui>("windowsUi"),
};
constexpr json::Schema<BaseThemeFonts> fonts_schema{"struct BaseThemeFonts", fonts_fields};

constexpr json::Field<SemanticColors> semantic_colors_fields[] = {
    json::optional<&SemanticColors::diff_added>("diffAdded"),
    json::optional<&SemanticColors::diff_removed>("diffRemoved"),
    json::optional<&SemanticColors::skill>("skill"),
};
constexpr json::Schema<SemanticColors> semantic_colors_schema{"struct SemanticColors", semantic_colors_fields};

constexpr json::Field<BaseTheme> base_theme_fields[] = {
    json::optional<&BaseTheme::mode>("mode"),
    json::optional<&BaseTheme::code_theme>("codeTheme"),
    json::optional<&BaseTheme::accent>("accent"),
    json::optional<&BaseTheme::contrast>("contrast"),
    json::optional<&BaseTheme::ink>("ink"),
    json::optional<&BaseTheme::surface>("surface"),
    json::optional<&BaseTheme::opaque_windows>("opaqueWindows"),
    json::optional<&BaseTheme::fonts, json::record<fonts_schema>>("fonts"),
    json::optional<&BaseTheme::semantic_colors, json::record<semantic_colors_schema>>("semanticColors"),
};
// Also used on its own by read_base_theme, so a change to these fields changes that reading too. A
// nested schema is a template argument of the record that holds it and must be defined before it.
constexpr json::Schema<BaseTheme> base_theme_schema{"struct BaseTheme", base_theme_fields};

constexpr json::Field<CodexTargetOptions> options_fields[] = {
    json::optional<&CodexTargetOptions::renderer_profile>("rendererProfile"),
    json::optional<&CodexTargetOptions::base_theme, json::record<base_theme_schema>>("baseTheme"),
};
constexpr json::Schema<CodexTargetOptions> options_schema{"struct CodexTargetOptions", options_fields};

// A missing css fails the reading, while a blank one passes here and is refused by check_package.
// The verification block is taken as raw JSON; its shape is checked only when read_verification
// reads it.
constexpr json::Field<ThemeTargetIn> target_fields[] = {
    json::required<&ThemeTargetIn::css>("css"),
    json::optional<&ThemeTargetIn::options, json::record<options_schema>>("options"),
    json::optional<&ThemeTargetIn::verification>("verification"),
};
constexpr json::Schema<ThemeTargetIn> target_schema{"struct ThemeTargetIn", target_fields};

// The key `base64` must be there, but its text may be empty, which is how a picture held apart
// looks in the struct.
constexpr json::Field<ImageAssetIn> image_fields[] = {
    json::required<&ImageAssetIn::filename>("filename"),
    json::optional<&ImageAssetIn::mime_type>("mimeType"),
    json::required<&ImageAssetIn::base64>("base64"),
};
constexpr json::Schema<ImageAssetIn> image_schema{"struct ImageAssetIn", image_fields};

// The single `art` has the same shape as an entry of `images`, so a new image field reaches both.
constexpr json::Field<PackageAssetsIn> assets_fields[] = {
    json::optional<&PackageAssetsIn::images, json::map<json::record<image_schema>>>("images"),
    json::optional<&PackageAssetsIn::art, json::record<image_schema>>("art"),
};
constexpr json::Schema<PackageAssetsIn> assets_schema{"struct PackageAssetsIn", assets_fields};

// The version has its own reader, which takes a number or a string such as "v3"; its errors come
// out behind "invalid theme JSON: " like those of the other fields. `copy` stays free JSON here.
constexpr json::Field<ThemeMetaIn> meta_fields[] = {
    json::required<&ThemeMetaIn::id>("id"),
    json::required<&ThemeMetaIn::display_name>("displayName"),
    json::required<&ThemeMetaIn::version, read_theme_version>("version"),
    json::optional<&ThemeMetaIn::copy>("copy"),
};
constexpr json::Schema<ThemeMetaIn> meta_schema{"struct ThemeMetaIn", meta_fields};

// Target names are map keys, so the reading accepts unknown ones; check_package then asks for
// `codex` and tests each name's syntax.
constexpr json::Field<ThemePackageFile> package_fields[] = {
    json::required<&ThemePackageFile::format>("format"),
    json::required<&ThemePackageFile::schema_version>("schemaVersion"),
    json::required<&ThemePackageFile::theme, json::record<meta_schema>>("theme"),
    json::required<&ThemePackageFile::targets, json::map<json::record<target_schema>>>("targets"),
    json::optional<&ThemePackageFile::assets, json::record<assets_schema>>("assets"),
};
constexpr json::Schema<ThemePackageFile> package_schema{"struct ThemePackageFile", package_fields};

// `text` (valid UTF-8) as a JSON string, every control character escaped: the C0
// ones, DEL and the C1 ones (U+0080 to U+009F).
std::string json_quoted(std::string_view text) {
  std::string out = "\"";
  // The loop goes byte by byte; a control character from U+0080 up takes two bytes, hence the look
  // at the next one.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Zero at the end of the text keeps the lookahead in bounds and matches no second byte below.
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += fmt::format("\\u{:04x}", c);
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
          out += fmt::format("\\u{:04x}", next);
          // The second byte is already written as part of the escape; without this step it would
          // be copied as a stray byte.
          ++i;
        } else {
          // Bytes of other multi-byte characters pass through one at a time, which leaves the
          // characters whole.
          out += static_cast<char>(c);
        }
    }
  }
  return out + '"';
}

// The checks that follow a successful reading, in their fixed order.
Result<void> check_package(const ThemePackageFile& file) {
  // Case and outer whitespace do not count: " Tintorel " passes. The message quotes the untrimmed
  // text, so whitespace and control characters in it can be seen.
  if (!text::equals_ignoring_ascii_case(text::trim_whitespace(file.format), "tintorel")) {
    return std::unexpected(fmt::format("unsupported package format {} (expected tintorel)", json_quoted(file.format)));
  }
  if (file.schema_version != 1) {
    return std::unexpected(fmt::format("unsupported schemaVersion {} (expected 1)", file.schema_version));
  }
  if (!is_valid_id(file.theme.id)) return std::unexpected("invalid theme id: " + file.theme.id);
  // Trimming serves only this test; the name is kept with its outer whitespace.
  if (text::trim_whitespace(file.theme.display_name).empty()) {
    return std::unexpected("theme.displayName must be a non-empty string");
  }
  if (file.targets.empty()) return std::unexpected("theme package must support at least one app target");
  // Keys are compared exactly: a package with only "Codex" fails here, and the message lists
  // "Codex" as found.
  if (!file.targets.contains("codex")) {
    std::vector<std::string_view> keys;
    for (const auto& [key, target] : file.targets) keys.push_back(key);
    return std::unexpected(
        fmt::format("theme package missing required target `codex` (found: {})", fmt::join(keys, ", ")));
  }
  // Every target is held to these rules, also one the full load later skips as unsupported.
  for (const auto& [key, target] : file.targets) {
    if (!is_valid_id(key)) return std::unexpected("invalid target app id: " + key);
    if (text::trim_whitespace(target.css).empty()) return std::unexpected(fmt::format("targets.{}.css must be non-empty", key));
  }
  return {};
}

// Whether a JSON pointer names the Base64 text of an image: /assets/art/base64 or
// /assets/images/{id}/base64 (an id holds no "/", which a pointer writes "~1").
bool is_picture_text(std::string_view pointer) {
  constexpr std::string_view images = "/assets/images/", text = "/base64";
  if (pointer == "/assets/art/base64") return true;
  // The length test stops the two parts from sharing a slash. "/assets/images/base64" has 21
  // characters and matches both ends, which need 15 + 7 = 22; the length computed below would wrap
  // around, and the pointer would pass as a picture.
  if (!pointer.starts_with(images) || !pointer.ends_with(text) || pointer.size() < images.size() + text.size()) return false;
  // What lies between the two parts must be one pointer step, so "/assets/images/a/b/base64" is
  // not a picture.
  return pointer.substr(images.size(), pointer.size() - images.size() - text.size()).find('/') == std::string_view::npos;
}

Result<PackageApartFromPictures> parse_package(std::string_view text, const json::SetAside& set_aside) {
  // The strings held apart may be views into `text`, so the caller's buffer has to stay alive as
  // long as they are used.
  auto parsed = json::parse_strict_noting_duplicates(text::trim_whitespace(text), set_aside);
  if (!parsed) return std::unexpected("invalid theme JSON: " + parsed.error());
  // A parsed JSON object holds each key once, so repeats are visible only to the parser; its notes
  // are handed on for the reader to refuse repeated known keys.
  const json::RepeatedKeys repeated(std::move(parsed->duplicates));
  auto file = json::record<package_schema>(parsed->document, json::Place(repeated));
  if (!file) return std::unexpected("invalid theme JSON: " + file.error());
  // These errors go out as they are, without the "invalid theme JSON: " that marks a failed parse
  // or reading.
  if (auto checked = check_package(*file); !checked) return std::unexpected(checked.error());
  return PackageApartFromPictures{.file = std::move(*file), .pictures = std::move(parsed->set_aside)};
}

}  // namespace

// With an empty predicate no string is held apart, so the Base64 text is in the file itself and
// the list of pictures can be dropped.
Result<ThemePackageFile> parse_package_text(std::string_view text) {
  auto parsed = parse_package(text, {});
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  return std::move(parsed->file);
}

// check_package looks at no asset, so emptied pictures cannot change its outcome.
Result<PackageApartFromPictures> parse_package_text_apart_from_pictures(std::string_view text) {
  return parse_package(text, is_picture_text);
}

std::optional<std::string_view> PackageApartFromPictures::picture(std::string_view pointer) const {
  // Searching from the back finds the last string noted for a repeated pointer, in step with the
  // map, where the last value counts.
  const auto found = std::ranges::find(pictures | std::views::reverse, pointer, &json::AsideString::pointer);
  if (found == pictures.rend()) return std::nullopt;
  // The view may point into the parsed text or into this object's list; keep both alive while
  // using it.
  return found->value();
}

// Taken by value because the record reader may change what it reads. The default Place carries no
// notes of repeated keys.
Result<BaseTheme> read_base_theme(boost::json::value value) {
  return json::record<base_theme_schema>(value, json::Place());
}

}  // namespace tintorel::package
