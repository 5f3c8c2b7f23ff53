/*
 * Turns the text of theme.json into a checked ThemeManifest, or into one error that starts with
 * the file's name. The text passes an encoding check and a strict JSON parse, then a fixed row of
 * section readers runs over the top-level object. The readers share one `out` manifest, and the
 * first to fail ends the reading, so a caller gets a complete manifest or none. Keys that are not
 * known do not fail the reading; they gather in unknown_keys, from which the lint makes its
 * warnings.
 */
#include "authoring/theme_manifest.hpp"

#include "json/fields.hpp"
#include "json/strict_parse.hpp"
#include "package/parse_package.hpp"
#include "package/theme_id.hpp"
#include "package/theme_version.hpp"
#include "package/verification.hpp"
#include "text/trim.hpp"
#include "text/utf8.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <regex>

namespace tintorel::authoring {
namespace {

namespace bj = boost::json;

constexpr std::string_view file_name = "theme.json";
// Must name every top-level key that a section reader handles: one that is read but not listed
// here would also be reported as unknown.
constexpr std::array<std::string_view, 8> top_keys = {"id",       "name",      "version",         "copy",
                                                      "swatches", "baseTheme", "rendererProfile", "verification"};
constexpr std::array<std::string_view, 7> copy_keys = {"brandTitle",    "brandSubtitle", "signature", "tagline",
                                                       "projectPrefix", "projectLabel",  "ribbon"};
// Serves three purposes: the members swatches must have, the order they are stored in, and the
// names baseTheme may not use.
constexpr std::array<std::string_view, 3> swatch_keys = {"accent", "surface", "ink"};

// Returns the bare std::unexpected, which converts to a Result of any value type, so the readers
// can return it directly whatever they produce.
std::unexpected<std::string> failure(std::string_view message) {
  return std::unexpected(fmt::format("{}: {}", file_name, message));
}

// "syntax error at line 4 column 12" -> "theme.json:4:12: syntax error"
std::string positioned(const std::string& reader_error) {
  // Static, so the pattern is compiled once. An error that does not end in a line and column still
  // gets the file name in front, only without a position.
  static const std::regex at_position(R"(^(.*) at line (\d+) column (\d+)$)");
  std::smatch match;
  if (!std::regex_match(reader_error, match, at_position)) return fmt::format("{}: {}", file_name, reader_error);
  return fmt::format("{}:{}:{}: {}", file_name, match[2].str(), match[3].str(), match[1].str());
}

template <std::size_t N>
bool is_one_of(std::string_view key, const std::array<std::string_view, N>& keys) {
  return std::ranges::find(keys, key) != keys.end();
}

// Tells three cases apart: an absent key gives a null pointer without an error, an object gives a
// pointer, and anything else, a JSON null included, is an error. The pointer refers into
// `manifest` and is valid only as long as that object.
Result<const bj::object*> optional_object(const bj::object& manifest, std::string_view key) {
  const bj::value* value = manifest.if_contains(key);
  if (value == nullptr) return nullptr;
  if (!value->is_object()) return failure(fmt::format("{}: {}", key, json::invalid_type(*value, "an object")));
  return &value->get_object();
}

// A string the manifest must have: "missing field `{key}`", or the reader's error
// after the key.
Result<std::string> manifest_string(const bj::object& manifest, std::string_view key) {
  auto text = json::member<std::string>(manifest, key);
  if (text) return std::move(*text);
  if (text.error().missing) return failure(text.error().text);
  return failure(fmt::format("{}: {}", key, text.error().text));
}

// Nothing is written to `out` until id, name and version have all passed. The name is trimmed only
// for the emptiness test and stored as written, so "  " is refused while " Dusk " keeps its
// spaces.
Result<void> read_identity(const bj::object& manifest, ThemeManifest& out) {
  auto id = manifest_string(manifest, "id");
  if (!id) return std::unexpected(std::move(id.error()));
  if (!package::is_valid_id(*id)) {
    return failure(fmt::format("id `{}` is not a theme id (a letter or digit, then letters, digits, - and _)", *id));
  }
  auto name = manifest_string(manifest, "name");
  if (!name) return std::unexpected(std::move(name.error()));
  if (text::trim_whitespace(*name).empty()) return failure("name must be a non-empty string");
  const bj::value* version = manifest.if_contains("version");
  if (version == nullptr) return failure("missing field `version`");
  auto number = package::read_theme_version(*version);
  if (!number) return failure("version: " + number.error());
  out.id = std::move(*id);
  out.name = std::move(*name);
  out.version = *number;
  return {};
}

Result<void> read_copy(const bj::object& manifest, ThemeManifest& out) {
  auto copy = optional_object(manifest, "copy");
  if (!copy) return std::unexpected(std::move(copy.error()));
  // An absent copy leaves the optional empty, which stays distinct from an empty object in the
  // file.
  if (*copy == nullptr) return {};
  for (const auto& [key, value] : **copy) {
    // The type is tested before the name, so a value that is not a string is an error even under
    // an unknown key, whereas a string under an unknown key is only noted.
    if (!value.is_string()) return failure(fmt::format("copy.{}: {}", std::string_view(key), json::invalid_type(value, "a string")));
    if (!is_one_of(key, copy_keys)) out.unknown_keys.push_back(fmt::format("copy.{}", std::string_view(key)));
  }
  out.copy = **copy;
  return {};
}

Result<void> read_swatches(const bj::object& manifest, ThemeManifest& out) {
  auto swatches = optional_object(manifest, "swatches");
  if (!swatches) return std::unexpected(std::move(swatches.error()));
  if (*swatches == nullptr) return failure("missing field `swatches`");
  // Walking swatch_keys instead of the file's own members stores accent, surface and ink in that
  // order however the author wrote them. It also makes the first missing one in that order the one
  // reported.
  for (std::string_view key : swatch_keys) {
    const bj::value* colour = (*swatches)->if_contains(key);
    if (colour == nullptr) return failure(fmt::format("missing field `swatches.{}`", key));
    if (!colour->is_string() || colour->get_string().empty()) {
      return failure(fmt::format("swatches.{}: {}", key, json::invalid_type(*colour, "a colour such as \"#7C9CFF\"")));
    }
    out.swatches[key] = *colour;
  }
  // Extra members are only noted; they are not copied into out.swatches.
  for (const auto& [key, value] : **swatches) {
    if (!is_one_of(key, swatch_keys)) out.unknown_keys.push_back(fmt::format("swatches.{}", std::string_view(key)));
  }
  return {};
}

// The settings are checked the way loading the package reads them, so that their
// errors can name theme.json rather than the package they end up in.
Result<void> check_base_theme(const bj::object& base_theme) {
  // The value that was read is dropped, as only the error matters here; the manifest keeps the
  // settings as the author wrote them.
  if (auto read = package::read_base_theme(base_theme); !read) return failure(fmt::format("baseTheme: {}", read.error()));
  return {};
}

Result<void> read_base_theme(const bj::object& manifest, ThemeManifest& out) {
  auto base_theme = optional_object(manifest, "baseTheme");
  if (!base_theme) return std::unexpected(std::move(base_theme.error()));
  if (*base_theme == nullptr) return {};
  // These colours come from swatches, so a second value here could contradict the first. This runs
  // before the general check, so the author gets the message that says where the colour belongs.
  for (std::string_view key : swatch_keys) {
    if ((*base_theme)->contains(key)) {
      return failure(fmt::format("baseTheme.{0} is not allowed: the {0} colour is swatches.{0}", key));
    }
  }
  if (auto checked = check_base_theme(**base_theme); !checked) return checked;
  out.base_theme = **base_theme;
  return {};
}

Result<void> read_renderer_profile(const bj::object& manifest, ThemeManifest& out) {
  auto profile = json::optional_field<std::string>(manifest, "rendererProfile");
  if (!profile) return failure("rendererProfile: " + profile.error());
  out.renderer_profile = std::move(*profile);
  return {};
}

Result<void> read_verification(const bj::object& manifest, ThemeManifest& out) {
  auto verification = optional_object(manifest, "verification");
  if (!verification) return std::unexpected(std::move(verification.error()));
  if (*verification == nullptr) return {};
  // Keys are target ids and follow the same rule as theme ids. The object is stored only after all
  // its blocks have been read without error.
  for (const auto& [target, block] : **verification) {
    if (!package::is_valid_id(target)) {
      return failure(fmt::format("verification: `{}` is not a target id", std::string_view(target)));
    }
    if (auto read = package::read_verification(block); !read) {
      return failure(fmt::format("verification.{}: {}", std::string_view(target), read.error()));
    }
  }
  out.verification = **verification;
  return {};
}

}  // namespace

Result<ThemeManifest> read_theme_manifest(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // as some Windows editors write
  // One is added so that the count starts at 1: offset 0 is reported as byte 1. A byte order mark
  // has been removed by then and is not counted.
  if (auto bad = text::first_invalid_utf8(text)) return failure(fmt::format("byte {} is not UTF-8 text", *bad + 1));
  auto document = json::parse_strict(text);
  if (!document) return std::unexpected(positioned(document.error()));
  if (!document->is_object()) return failure(json::invalid_type(*document, "an object"));
  const bj::object& manifest = document->get_object();

  ThemeManifest out;
  // The order decides which error an author sees first: a file lacking both `id` and `swatches` is
  // reported for `id`.
  for (auto read : {read_identity, read_copy, read_swatches, read_base_theme, read_renderer_profile, read_verification}) {
    if (auto done = read(manifest, out); !done) return std::unexpected(std::move(done.error()));
  }
  // Runs after the section readers, so unknown top-level keys follow those found inside copy and
  // swatches.
  for (const auto& [key, value] : manifest) {
    if (!is_one_of(key, top_keys)) out.unknown_keys.emplace_back(key);
  }
  return out;
}

}  // namespace tintorel::authoring
