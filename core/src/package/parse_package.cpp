#include "package/parse_package.hpp"

#include "json/fields.hpp"
#include "json/strict_parse.hpp"
#include "package/theme_id.hpp"
#include "package/theme_version.hpp"
#include "text/trim.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <initializer_list>
#include <unordered_map>
#include <vector>

namespace tintorel::package {
namespace {

namespace bj = boost::json;

template <class T>
using Expected = std::expected<T, std::string>;

// The repeated keys of the document by the JSON pointer of their object.
using RepeatedKeys = std::unordered_map<std::string, std::vector<std::string>>;

RepeatedKeys group_by_object(std::vector<json::DuplicateKey> duplicates) {
  RepeatedKeys grouped;
  for (json::DuplicateKey& duplicate : duplicates) {
    grouped[std::move(duplicate.object_path)].push_back(std::move(duplicate.key));
  }
  return grouped;
}

// One object of the document read as a record: known keys may not repeat (maps, free
// JSON values and unknown keys may; the parser keeps their last value).
class Record {
 public:
  Record(bj::object& object, std::string path, const RepeatedKeys& duplicates)
      : object_(object), path_(std::move(path)), duplicates_(duplicates) {}

  // Fails on the first of `keys` that appears more than once in this object.
  Expected<void> no_repeated(std::initializer_list<std::string_view> keys) const {
    const auto repeated = duplicates_.find(path_);
    if (repeated == duplicates_.end()) return {};
    for (const std::string& key : repeated->second) {
      if (std::ranges::find(keys, key) != keys.end()) return std::unexpected(fmt::format("duplicate field `{}`", key));
    }
    return {};
  }

  template <class T>
  Expected<T> required(std::string_view key) const {
    return json::field<T>(object_, key);
  }
  template <class T>
  Expected<std::optional<T>> optional(std::string_view key) const {
    return json::optional_field<T>(object_, key);
  }
  bj::value* member(std::string_view key) const { return object_.if_contains(key); }
  std::string path_of(std::string_view key) const {
    std::string path = path_ + '/';
    for (char c : key) path += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return path;
  }
  const RepeatedKeys& duplicates() const { return duplicates_; }

 private:
  bj::object& object_;
  std::string path_;
  const RepeatedKeys& duplicates_;
};

Expected<Record> as_record(bj::value& value, std::string path, std::string_view expected,
                           const RepeatedKeys& duplicates) {
  bj::object* object = value.if_object();
  if (object == nullptr) return std::unexpected(fmt::format("invalid type: {}, expected {}", json::describe(value), expected));
  return Record(*object, std::move(path), duplicates);
}

// Reads member `key` of `record` with `read` when it is present and not null.
template <class T, class Read>
Expected<std::optional<T>> optional_record(const Record& record, std::string_view key, std::string_view expected,
                                           Read read) {
  bj::value* value = record.member(key);
  if (value == nullptr || value->is_null()) return std::optional<T>();
  auto nested = as_record(*value, record.path_of(key), expected, record.duplicates());
  if (!nested) return std::unexpected(std::move(nested.error()));
  auto read_value = read(*nested);
  if (!read_value) return std::unexpected(std::move(read_value.error()));
  return std::optional<T>(std::move(*read_value));
}

template <class T, class Read>
Expected<T> required_record(const Record& record, std::string_view key, std::string_view expected, Read read) {
  if (record.member(key) == nullptr) return std::unexpected(fmt::format("missing field `{}`", key));
  auto present = optional_record<T>(record, key, expected, read);
  if (!present) return std::unexpected(std::move(present.error()));
  if (!*present) return std::unexpected(fmt::format("invalid type: null, expected {}", expected));
  return std::move(**present);
}

// Member `key` as a map of id -> record; std::map keeps ids byte-wise ascending.
template <class T, class Read>
Expected<std::map<std::string, T>> map_of_records(const Record& record, std::string_view key, std::string_view expected,
                                                  Read read) {
  std::map<std::string, T> entries;
  bj::value* value = record.member(key);
  bj::object* object = value->if_object();
  if (object == nullptr) return std::unexpected(fmt::format("invalid type: {}, expected a map", json::describe(*value)));
  const Record map(*object, record.path_of(key), record.duplicates());
  for (auto& [id, entry] : *object) {
    auto nested = as_record(entry, map.path_of(id), expected, record.duplicates());
    if (!nested) return std::unexpected(std::move(nested.error()));
    auto read_entry = read(*nested);
    if (!read_entry) return std::unexpected(std::move(read_entry.error()));
    entries.insert_or_assign(std::string(id), std::move(*read_entry));
  }
  return entries;
}

Expected<BaseThemeFonts> read_fonts(const Record& r) {
  if (auto repeated = r.no_repeated({"macCode", "macUi", "windowsCode", "windowsUi"}); !repeated) {
    return std::unexpected(repeated.error());
  }
  auto mac_code = r.optional<std::string>("macCode");
  if (!mac_code) return std::unexpected(mac_code.error());
  auto mac_ui = r.optional<std::string>("macUi");
  if (!mac_ui) return std::unexpected(mac_ui.error());
  auto windows_code = r.optional<std::string>("windowsCode");
  if (!windows_code) return std::unexpected(windows_code.error());
  auto windows_ui = r.optional<std::string>("windowsUi");
  if (!windows_ui) return std::unexpected(windows_ui.error());
  return BaseThemeFonts{*mac_code, *mac_ui, *windows_code, *windows_ui};
}

Expected<SemanticColors> read_semantic_colors(const Record& r) {
  if (auto repeated = r.no_repeated({"diffAdded", "diffRemoved", "skill"}); !repeated) {
    return std::unexpected(repeated.error());
  }
  auto diff_added = r.optional<std::string>("diffAdded");
  if (!diff_added) return std::unexpected(diff_added.error());
  auto diff_removed = r.optional<std::string>("diffRemoved");
  if (!diff_removed) return std::unexpected(diff_removed.error());
  auto skill = r.optional<std::string>("skill");
  if (!skill) return std::unexpected(skill.error());
  return SemanticColors{*diff_added, *diff_removed, *skill};
}

Expected<BaseTheme> read_base_theme(const Record& r) {
  if (auto repeated = r.no_repeated({"mode", "codeTheme", "accent", "contrast", "ink", "surface", "opaqueWindows",
                                     "fonts", "semanticColors"});
      !repeated) {
    return std::unexpected(repeated.error());
  }
  BaseTheme theme;
  for (auto [key, slot] : {std::pair{"mode", &theme.mode}, {"codeTheme", &theme.code_theme}, {"accent", &theme.accent},
                           {"ink", &theme.ink}, {"surface", &theme.surface}}) {
    auto text = r.optional<std::string>(key);
    if (!text) return std::unexpected(text.error());
    *slot = std::move(*text);
  }
  auto contrast = r.optional<double>("contrast");
  if (!contrast) return std::unexpected(contrast.error());
  theme.contrast = *contrast;
  auto opaque = r.optional<bool>("opaqueWindows");
  if (!opaque) return std::unexpected(opaque.error());
  theme.opaque_windows = *opaque;
  auto fonts = optional_record<BaseThemeFonts>(r, "fonts", "struct BaseThemeFonts", read_fonts);
  if (!fonts) return std::unexpected(fonts.error());
  theme.fonts = std::move(*fonts);
  auto colors = optional_record<SemanticColors>(r, "semanticColors", "struct SemanticColors", read_semantic_colors);
  if (!colors) return std::unexpected(colors.error());
  theme.semantic_colors = std::move(*colors);
  return theme;
}

Expected<CodexTargetOptions> read_options(const Record& r) {
  if (auto repeated = r.no_repeated({"rendererProfile", "baseTheme"}); !repeated) return std::unexpected(repeated.error());
  auto profile = r.optional<std::string>("rendererProfile");
  if (!profile) return std::unexpected(profile.error());
  auto base_theme = optional_record<BaseTheme>(r, "baseTheme", "struct BaseTheme", read_base_theme);
  if (!base_theme) return std::unexpected(base_theme.error());
  return CodexTargetOptions{std::move(*profile), std::move(*base_theme)};
}

Expected<ThemeTargetIn> read_target(const Record& r) {
  if (auto repeated = r.no_repeated({"css", "options", "verification"}); !repeated) return std::unexpected(repeated.error());
  auto css = r.required<std::string>("css");
  if (!css) return std::unexpected(css.error());
  auto options = optional_record<CodexTargetOptions>(r, "options", "struct CodexTargetOptions", read_options);
  if (!options) return std::unexpected(options.error());
  bj::value* verification = r.member("verification");
  return ThemeTargetIn{std::move(*css), std::move(*options), verification ? std::move(*verification) : bj::value()};
}

Expected<ImageAssetIn> read_image(const Record& r) {
  if (auto repeated = r.no_repeated({"filename", "mimeType", "base64"}); !repeated) return std::unexpected(repeated.error());
  auto filename = r.required<std::string>("filename");
  if (!filename) return std::unexpected(filename.error());
  auto mime_type = r.optional<std::string>("mimeType");
  if (!mime_type) return std::unexpected(mime_type.error());
  bj::value* base64 = r.member("base64");
  if (base64 == nullptr) return std::unexpected("missing field `base64`");
  if (!base64->is_string()) {
    return std::unexpected(fmt::format("invalid type: {}, expected a string", json::describe(*base64)));
  }
  return ImageAssetIn{std::move(*filename), std::move(*mime_type), std::move(base64->get_string())};
}

Expected<PackageAssetsIn> read_assets(const Record& r) {
  if (auto repeated = r.no_repeated({"images", "art"}); !repeated) return std::unexpected(repeated.error());
  PackageAssetsIn assets;
  if (bj::value* images = r.member("images"); images != nullptr && !images->is_null()) {
    auto read = map_of_records<ImageAssetIn>(r, "images", "struct ImageAssetIn", read_image);
    if (!read) return std::unexpected(read.error());
    assets.images = std::move(*read);
  }
  auto art = optional_record<ImageAssetIn>(r, "art", "struct ImageAssetIn", read_image);
  if (!art) return std::unexpected(art.error());
  assets.art = std::move(*art);
  return assets;
}

Expected<ThemeMetaIn> read_meta(const Record& r) {
  if (auto repeated = r.no_repeated({"id", "displayName", "version", "copy"}); !repeated) {
    return std::unexpected(repeated.error());
  }
  auto id = r.required<std::string>("id");
  if (!id) return std::unexpected(id.error());
  auto display_name = r.required<std::string>("displayName");
  if (!display_name) return std::unexpected(display_name.error());
  const bj::value* version_value = r.member("version");
  if (version_value == nullptr) return std::unexpected("missing field `version`");
  auto version = read_theme_version(*version_value);
  if (!version) return std::unexpected(version.error());
  bj::value* copy = r.member("copy");
  return ThemeMetaIn{std::move(*id), std::move(*display_name), *version, copy ? std::move(*copy) : bj::value()};
}

Expected<ThemePackageFile> read_package(const Record& r) {
  if (auto repeated = r.no_repeated({"format", "schemaVersion", "theme", "targets", "assets"}); !repeated) {
    return std::unexpected(repeated.error());
  }
  auto format = r.required<std::string>("format");
  if (!format) return std::unexpected(format.error());
  auto schema_version = r.required<std::uint32_t>("schemaVersion");
  if (!schema_version) return std::unexpected(schema_version.error());
  auto theme = required_record<ThemeMetaIn>(r, "theme", "struct ThemeMetaIn", read_meta);
  if (!theme) return std::unexpected(theme.error());
  if (r.member("targets") == nullptr) return std::unexpected("missing field `targets`");
  auto targets = map_of_records<ThemeTargetIn>(r, "targets", "struct ThemeTargetIn", read_target);
  if (!targets) return std::unexpected(targets.error());
  auto assets = optional_record<PackageAssetsIn>(r, "assets", "struct PackageAssetsIn", read_assets);
  if (!assets) return std::unexpected(assets.error());
  return ThemePackageFile{std::move(*format), *schema_version, std::move(*theme), std::move(*targets),
                          std::move(*assets)};
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// `text` (valid UTF-8) as a JSON string, every control character escaped: the C0
// ones, DEL and the C1 ones (U+0080 to U+009F).
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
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
          ++i;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + '"';
}

// The checks that follow a successful reading, in their fixed order.
Expected<void> check_package(const ThemePackageFile& file) {
  if (!equals_ignoring_ascii_case(text::trim_whitespace(file.format), "tintorel")) {
    return std::unexpected(fmt::format("unsupported package format {} (expected tintorel)", quoted(file.format)));
  }
  if (file.schema_version != 1) {
    return std::unexpected(fmt::format("unsupported schemaVersion {} (expected 1)", file.schema_version));
  }
  if (!is_valid_id(file.theme.id)) return std::unexpected("invalid theme id: " + file.theme.id);
  if (text::trim_whitespace(file.theme.display_name).empty()) {
    return std::unexpected("theme.displayName must be a non-empty string");
  }
  if (file.targets.empty()) return std::unexpected("theme package must support at least one app target");
  if (!file.targets.contains("codex")) {
    std::vector<std::string_view> keys;
    for (const auto& [key, target] : file.targets) keys.push_back(key);
    return std::unexpected(
        fmt::format("theme package missing required target `codex` (found: {})", fmt::join(keys, ", ")));
  }
  for (const auto& [key, target] : file.targets) {
    if (!is_valid_id(key)) return std::unexpected("invalid target app id: " + key);
    if (text::trim_whitespace(target.css).empty()) return std::unexpected(fmt::format("targets.{}.css must be non-empty", key));
  }
  return {};
}

}  // namespace

std::expected<ThemePackageFile, std::string> parse_package_text(std::string_view text) {
  auto parsed = json::parse_strict_noting_duplicates(text::trim_whitespace(text));
  if (!parsed) return std::unexpected("invalid theme JSON: " + parsed.error());
  const RepeatedKeys duplicates = group_by_object(std::move(parsed->duplicates));
  auto root = as_record(parsed->document, "", "struct ThemePackageFile", duplicates);
  if (!root) return std::unexpected("invalid theme JSON: " + root.error());
  auto file = read_package(*root);
  if (!file) return std::unexpected("invalid theme JSON: " + file.error());
  if (auto checked = check_package(*file); !checked) return std::unexpected(checked.error());
  return std::move(*file);
}

}  // namespace tintorel::package
