/*
 * Turns a theme folder into the text of one package. The manifest is read first, then the style
 * sheets, then the pictures; each reader returns a sentence naming the file at fault, and the
 * first error ends the work. The checked pieces are moved into one JSON document, which is printed
 * and then parsed back by the package loader before it is returned. Sheets and pictures are kept
 * in maps ordered by id, so the order in which the file system lists them does not reach the
 * output.
 */
#include "authoring/theme_folder.hpp"

#include "authoring/external_resource_line.hpp"
#include "authoring/picture_type.hpp"
#include "authoring/theme_manifest.hpp"
#include "crypto/base64.hpp"
#include "json/pretty.hpp"
#include "package/load_package_file.hpp"
#include "package/parse_package.hpp"
#include "package/theme_id.hpp"
#include "package/theme_package.hpp"
#include "platform/whole_file.hpp"
#include "text/trim.hpp"
#include "text/utf8.hpp"

#include <boost/json/object.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <system_error>
#include <vector>

namespace tintorel::authoring {
namespace {

namespace bj = boost::json;
namespace fs = std::filesystem;

// A picture waiting to be packed. The mime view points at a string literal from picture_mime_type,
// not into the bytes, so it stays valid when they are moved or cleared.
struct Picture {
  std::string file_name;
  std::string_view mime;
  std::string bytes;
};

// The error shows shown_name, the path relative to the theme folder, instead of the full path.
Result<std::string> read_file(const fs::path& path, std::string_view shown_name) {
  auto bytes = platform::read_whole_file(path);
  if (!bytes) return std::unexpected(fmt::format("{}: cannot be read: {}", shown_name, bytes.error()));
  return bytes;
}

// The style sheets by target id, each as its author wrote it (a leading byte-order
// mark aside, which a style element would take for part of the first selector).
Result<std::map<std::string, std::string>> read_style_sheets(const fs::path& folder) {
  std::map<std::string, std::string> sheets;
  std::error_code error;
  // If the folder cannot be opened, the iterator equals the end, the loop does not run and the
  // error is reported after it.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const fs::path& path = entry.path();
    if (path.extension() != ".css" || !entry.is_regular_file()) continue;
    const std::string name = path.filename().string();
    const std::string target = path.stem().string();
    if (!package::is_valid_id(target)) {
      return std::unexpected(fmt::format(
          "{}: `{}` is not a target id (a letter or digit, then letters, digits, - and _)", name, target));
    }
    auto css = read_file(path, name);
    if (!css) return std::unexpected(std::move(css.error()));
    // Taken off before the remaining checks, so a file holding nothing but the mark is refused as
    // empty.
    if (css->starts_with("\xEF\xBB\xBF")) css->erase(0, 3);
    if (auto bad = text::first_invalid_utf8(*css)) {
      return std::unexpected(fmt::format("{}: byte {} is not UTF-8 text", name, *bad + 1));
    }
    if (text::trim_whitespace(*css).empty()) return std::unexpected(fmt::format("{}: the style sheet is empty", name));
    if (auto line = external_resource_line(*css)) {
      return std::unexpected(fmt::format(
          "{}:{}: the style sheet loads something from the network (@import, or an http:, https:, file: or "
          "//host address); a theme may use only what it embeds, such as data: URLs and its images",
          name, *line));
    }
    // The target cannot be there already: the extension is exactly .css, so two files in one
    // folder cannot share a stem.
    sheets.emplace(target, std::move(*css));
  }
  if (error) return std::unexpected(fmt::format("{}: cannot be read: {}", folder.string(), error.message()));
  if (!sheets.contains("codex")) return std::unexpected("codex.css: missing; every theme styles the codex target");
  return sheets;
}

// The pictures by image id. Hidden files (a desktop's or an editor's) are not pictures.
Result<std::map<std::string, Picture>> read_pictures(const fs::path& folder) {
  std::map<std::string, Picture> pictures;
  const fs::path images = folder / "images";
  std::error_code error;
  // A theme without an images folder is valid and simply has no pictures.
  if (!fs::is_directory(images, error)) return pictures;
  // In name order, so that a folder gives the same first error on every file system.
  std::vector<fs::directory_entry> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(images, error)) entries.push_back(entry);
  if (error) return std::unexpected(fmt::format("images: cannot be read: {}", error.message()));
  std::ranges::sort(entries, {}, [](const fs::directory_entry& entry) { return entry.path().filename(); });
  for (const fs::directory_entry& entry : entries) {
    const std::string file_name = entry.path().filename().string();
    if (file_name.starts_with('.')) continue;
    const std::string shown = "images/" + file_name;
    // A subfolder is refused, not skipped, so its pictures are not left out unnoticed.
    if (!entry.is_regular_file()) return std::unexpected(fmt::format("{}: not a picture file", shown));
    const std::string id = entry.path().stem().string();
    if (!package::is_valid_id(id)) {
      return std::unexpected(fmt::format(
          "{}: `{}` is not an image id (a letter or digit, then letters, digits, - and _)", shown, id));
    }
    auto bytes = read_file(entry.path(), shown);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    const auto mime = picture_mime_type(*bytes);
    if (!mime) return std::unexpected(fmt::format("{}: not a PNG, JPEG, WebP or GIF picture", shown));
    // The id drops the extension, so hero.jpg and hero.png clash. In name order hero.jpg is stored
    // first and the error is raised for hero.png.
    if (auto same = pictures.find(id); same != pictures.end()) {
      return std::unexpected(
          fmt::format("{}: images/{} has the same image id `{}`", shown, same->second.file_name, id));
    }
    pictures.emplace(id, Picture{file_name, *mime, std::move(*bytes)});
  }
  if (error) return std::unexpected(fmt::format("images: cannot be read: {}", error.message()));
  return pictures;
}

bj::object theme_record(const ThemeManifest& manifest) {
  bj::object theme{{"id", manifest.id}, {"displayName", manifest.name}, {"version", manifest.version}};
  if (manifest.copy) theme["copy"] = *manifest.copy;
  return theme;
}

// Builds one record per style sheet and takes the css out of the map as it goes, so the sheets
// must not be read afterwards.
bj::object targets_of(const ThemeManifest& manifest, std::map<std::string, std::string>&& sheets) {
  bj::object base_theme = manifest.swatches;
  // The swatches are the base and the manifest's baseTheme entries are laid over them: where both
  // have a key, the latter wins.
  for (const auto& [key, value] : manifest.base_theme) base_theme[key] = value;
  bj::object targets;
  for (auto& [target, css] : sheets) {
    bj::object record{{"css", std::move(css)}};
    if (target == "codex") {
      record["options"] = bj::object{
          {"rendererProfile", manifest.renderer_profile.value_or(std::string(package::default_renderer_profile))},
          {"baseTheme", base_theme}};
    }
    // Looked up by sheet, so a block for a target without a sheet would vanish silently;
    // check_verification_targets refuses that beforehand.
    if (const bj::value* verification = manifest.verification.if_contains(target)) record["verification"] = *verification;
    targets[target] = std::move(record);
  }
  return targets;
}

// Uses up the pictures. They are added in id order, and a Boost.JSON object keeps the order of
// insertion, which keeps the output the same from run to run.
bj::object assets_of(std::map<std::string, Picture>&& pictures) {
  bj::object images;
  for (auto& [id, picture] : pictures) {
    images[id] = bj::object{{"filename", picture.file_name},
                            {"mimeType", picture.mime},
                            {"base64", crypto::base64_encode(picture.bytes)}};
    picture.bytes.clear();
  }
  return bj::object{{"images", std::move(images)}};
}

Result<void> check_verification_targets(const ThemeManifest& manifest,
                                        const std::map<std::string, std::string>& sheets) {
  for (const auto& [target, block] : manifest.verification) {
    if (!sheets.contains(target)) {
      return std::unexpected(fmt::format("theme.json: verification.{0}: there is no {0}.css for it to check",
                                         std::string_view(target)));
    }
  }
  return {};
}

// The package goes through the checks loading it runs, so a packed file always loads.
Result<void> check_as_loaded(const std::string& text, const fs::path& folder) {
  // Checked on the finished text, where base64 has made the pictures about a third larger: 24 MB
  // of pictures already become 32 MB.
  if (text.size() > package::max_package_bytes) {
    return std::unexpected(fmt::format("the package would be {} bytes, more than the 30MB a package may hold",
                                       text.size()));
  }
  // Parsing checks the text and its structure, and theme_package_of then checks what the parsed
  // file holds. Both have to pass, and the results are thrown away because only the errors matter
  // here.
  auto file = package::parse_package_text(text);
  if (!file) return std::unexpected(fmt::format("the package does not load: {}", file.error()));
  auto package = package::theme_package_of(std::move(*file), folder);
  if (!package) return std::unexpected(fmt::format("the package does not load: {}", package.error()));
  return {};
}

}  // namespace

Result<std::string> pack_theme_folder(const fs::path& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return std::unexpected(fmt::format("{}: not a folder", folder.string()));
  auto manifest_text = read_file(folder / "theme.json", "theme.json");
  if (!manifest_text) return std::unexpected(std::move(manifest_text.error()));
  auto manifest = read_theme_manifest(*manifest_text);
  if (!manifest) return std::unexpected(std::move(manifest.error()));
  auto sheets = read_style_sheets(folder);
  if (!sheets) return std::unexpected(std::move(sheets.error()));
  // Has to run while the sheets are still whole, because building the document moves them out.
  if (auto checked = check_verification_targets(*manifest, *sheets); !checked) return std::unexpected(checked.error());
  auto pictures = read_pictures(folder);
  if (!pictures) return std::unexpected(std::move(pictures.error()));

  // The keys are written in the order listed here, so reordering them changes the bytes of every
  // package.
  const bj::object document{
      {"format", "tintorel"},
      {"schemaVersion", 1},
      {"theme", theme_record(*manifest)},
      {"targets", targets_of(*manifest, std::move(*sheets))},
      {"assets", assets_of(std::move(*pictures))},
  };
  std::string text = json::to_pretty(document);
  // Added before the check, so that the size and the parse cover exactly the text that is
  // returned.
  text += '\n';
  if (auto loads = check_as_loaded(text, folder); !loads) return std::unexpected(loads.error());
  return text;
}

}  // namespace tintorel::authoring
