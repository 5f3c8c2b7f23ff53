/*
 * Checks packing a theme folder into one package text, mostly by writing a complete folder,
 * packing it and loading the result back. The same folder and manifest serve the error cases, each
 * of which spoils one thing in a fresh copy and looks for the message that names it. Other tests
 * cover repeatable output, the smallest folder that packs and paths that are no folder. The folder
 * writer, the manifest text and the expected values depend on each other and have to change
 * together.
 */
#include "authoring/theme_folder.hpp"
#include "package/theme_package.hpp"
#include "temp_dir.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace tintorel::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The length is given because the text holds zero bytes, at which the view would otherwise end: 8
// bytes of signature, 4 of chunk length and 4 for IHDR make 16.
constexpr std::string_view png_bytes{"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16};
constexpr std::string_view jpeg_bytes{"\xFF\xD8\xFF\xE0\0\x10JFIF", 10};

constexpr const char* manifest = R"({
  "id": "midnight-ink",
  "name": "Midnight Ink",
  "version": "3.1.0",
  "copy": { "brandTitle": "Ink", "ribbon": "" },
  "swatches": { "accent": "#7C9CFF", "surface": "#141A2B", "ink": "#E3E9FF" },
  "baseTheme": { "mode": "dark", "contrast": 60, "fonts": { "macUi": "Inter" } },
  "verification": { "codex": { "required": [ { "name": "shell", "any": ["main"] } ] } }
})";

// A complete theme folder with two targets, two pictures and files pack leaves out.
void write_theme_folder(const std::filesystem::path& folder) {
  write_file(folder / "theme.json", manifest);
  write_file(folder / "codex.css", "body { color: var(--tintorel-image-hero); }\n");
  write_file(folder / "workbuddy.css", "main { outline: 1px solid red; }\n");
  write_file(folder / "images/hero.png", png_bytes);
  write_file(folder / "images/logo.jpeg", jpeg_bytes);
  write_file(folder / "images/.DS_Store", "litter");
  write_file(folder / "README.md", "# Midnight Ink\n");
  write_file(folder / "art/source.kra", "layers");
}

// The package goes through a file because the loader takes a path. The ASSERT checks stop the test
// before an empty result would be dereferenced, while the EXPECT checks let it report several
// differences at once.
TEST(PackThemeFolder, BuildsAPackageThatLoadsWithEverythingTheFolderSays) {
  TempDir dir;
  write_theme_folder(dir / "ink");
  const auto text = authoring::pack_theme_folder(dir / "ink");
  ASSERT_TRUE(text) << text.error();
  // Pins the start of the text, with its key order and two-space indent, and below it the final
  // newline and the absence of carriage returns.
  EXPECT_THAT(*text, StartsWith("{\n  \"format\": \"tintorel\",\n  \"schemaVersion\": 1,\n  \"theme\": {\n"));
  EXPECT_TRUE(text->ends_with("\n}\n"));
  EXPECT_EQ(text->find('\r'), std::string::npos);
  write_file(dir / "ink.tintorel", *text);

  const auto package = package::load_theme_package(dir / "ink.tintorel");
  ASSERT_TRUE(package) << package.error();
  EXPECT_EQ(package->id, "midnight-ink");
  EXPECT_EQ(package->display_name, "Midnight Ink");
  // The manifest says "3.1.0", of which the package keeps the leading number.
  EXPECT_EQ(package->version, 3u);
  EXPECT_EQ(package->copy.brand_title, "Ink");
  EXPECT_EQ(package->copy.ribbon, "");
  EXPECT_EQ(package->codex.css, "body { color: var(--tintorel-image-hero); }\n");
  // Nothing in the folder names this profile; it is supplied along the way from folder to loaded
  // package.
  EXPECT_EQ(package->codex.renderer_profile, "codex-theme-v1");
  ASSERT_TRUE(package->codex.base_theme);
  // The three colours are written under swatches and the mode, contrast and fonts under baseTheme;
  // the loaded package has them together in one base theme.
  EXPECT_EQ(package->codex.base_theme->accent, "#7C9CFF");
  EXPECT_EQ(package->codex.base_theme->surface, "#141A2B");
  EXPECT_EQ(package->codex.base_theme->ink, "#E3E9FF");
  EXPECT_EQ(package->codex.base_theme->mode, "dark");
  EXPECT_EQ(package->codex.base_theme->contrast, 60);
  ASSERT_TRUE(package->codex.base_theme->fonts);
  EXPECT_EQ(package->codex.base_theme->fonts->mac_ui, "Inter");
  ASSERT_EQ(package->codex.verification.required.size(), 1u);
  EXPECT_EQ(package->codex.verification.required[0].name, "shell");
  ASSERT_TRUE(package->workbuddy);
  EXPECT_EQ(package->workbuddy->css, "main { outline: 1px solid red; }\n");
  // Two and not three: images/.DS_Store is passed over without an error, whereas images/logo.svg
  // in the error cases is refused. A picture's id is its file name without the extension, so
  // logo.jpeg becomes logo.
  ASSERT_EQ(package->images.size(), 2u);
  EXPECT_EQ(package->images.at("hero").mime, "image/png");
  EXPECT_EQ(package->images.at("logo").mime, "image/jpeg");
  ASSERT_TRUE(package->hero);
  EXPECT_THAT(*text, HasSubstr("\"filename\": \"logo.jpeg\""));
  EXPECT_THAT(*text, Not(HasSubstr("Midnight Ink\\n")));  // the README stays out
}

TEST(PackThemeFolder, TheSameFolderGivesTheSameBytes) {
  TempDir dir;
  write_theme_folder(dir / "a");
  // The same content written in another order, so that the folder lists it differently.
  write_file(dir / "b/images/logo.jpeg", jpeg_bytes);
  write_file(dir / "b/workbuddy.css", "main { outline: 1px solid red; }\n");
  write_file(dir / "b/images/hero.png", png_bytes);
  write_file(dir / "b/codex.css", "body { color: var(--tintorel-image-hero); }\n");
  write_file(dir / "b/theme.json", manifest);
  const auto first = authoring::pack_theme_folder(dir / "a");
  const auto again = authoring::pack_theme_folder(dir / "a");
  const auto other = authoring::pack_theme_folder(dir / "b");
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(again && other);
  EXPECT_EQ(*first, *again);
  // Folder b also lacks the README, the art folder and .DS_Store that write_theme_folder puts into
  // a, so equal bytes show that those leave no trace in the package.
  EXPECT_EQ(*first, *other);
}

TEST(PackThemeFolder, AFolderWithoutPicturesOrOptionalKeysPacks) {
  TempDir dir;
  // The version is a number here and a string in the larger manifest; both forms are accepted. The
  // keys copy, baseTheme and verification are left out.
  write_file(dir / "t/theme.json",
             R"({"id":"plain","name":"Plain","version":1,"swatches":{"accent":"#111","surface":"#222","ink":"#333"}})");
  // The literal is in two parts because b is a hex digit: joined, \xBF and the b of body would be
  // read as one longer escape.
  write_file(dir / "t/codex.css", "\xEF\xBB\xBF" "body{color:red}");
  const auto text = authoring::pack_theme_folder(dir / "t");
  ASSERT_TRUE(text) << text.error();
  write_file(dir / "plain.tintorel", *text);
  const auto package = package::load_theme_package(dir / "plain.tintorel");
  ASSERT_TRUE(package) << package.error();
  EXPECT_EQ(package->codex.css, "body{color:red}");  // without the byte-order mark
  EXPECT_TRUE(package->images.empty());
  // A manifest without copy gives the same as a default BrandCopy.
  EXPECT_EQ(package->copy, package::BrandCopy());
}

TEST(PackThemeFolder, ErrorsNameTheFileAndTheLine) {
  using Change = std::function<void(const std::filesystem::path&)>;
  // Replaces just the first place where the text occurs. If the manifest no longer holds it, find
  // gives npos and replace throws std::out_of_range, so an outdated case fails instead of testing
  // an unchanged folder.
  const auto replace_manifest = [](std::string from, std::string to) {
    return [from, to](const std::filesystem::path& folder) {
      std::string text = read_file(folder / "theme.json");
      text.replace(text.find(from), from.size(), to);
      write_file(folder / "theme.json", text);
    };
  };
  // Overwrites a file of the complete folder or adds a new one, depending on the name.
  const auto write = [](std::string name, std::string content) {
    return [name, content](const std::filesystem::path& folder) { write_file(folder / name, content); };
  };
  const struct {
    const char* what;
    Change change;
    const char* error;
  } cases[] = {
      {"JSON syntax", replace_manifest("\"Midnight Ink\",", "\"Midnight Ink\""), "theme.json:4:3: "},
      {"repeated key", replace_manifest("\"version\": \"3.1.0\"", "\"id\": \"x\""), "theme.json:4:6: duplicate field `id`"},
      {"no manifest", [](const std::filesystem::path& f) { std::filesystem::remove(f / "theme.json"); },
       "theme.json: cannot be read: "},
      {"bad id", replace_manifest("\"midnight-ink\"", "\"Midnight Ink\""), "theme.json: id `Midnight Ink` is not a theme id"},
      {"no name", replace_manifest("\"name\": \"Midnight Ink\",", ""), "theme.json: missing field `name`"},
      {"blank name", replace_manifest("\"Midnight Ink\"", "\" \""), "theme.json: name must be a non-empty string"},
      {"bad version", replace_manifest("\"3.1.0\"", "\"beta\""), "theme.json: version: invalid theme version beta"},
      {"no swatches", replace_manifest("\"swatches\"", "\"colours\""), "theme.json: missing field `swatches`"},
      {"missing swatch", replace_manifest("\"ink\": \"#E3E9FF\"", "\"text\": \"#E3E9FF\""),
       "theme.json: missing field `swatches.ink`"},
      {"swatch in baseTheme", replace_manifest("\"mode\": \"dark\"", "\"accent\": \"#fff\""),
       "theme.json: baseTheme.accent is not allowed: the accent colour is swatches.accent"},
      {"baseTheme type", replace_manifest("\"contrast\": 60", "\"contrast\": \"high\""),
       "theme.json: baseTheme: invalid type: string \"high\""},
      {"copy type", replace_manifest("\"ribbon\": \"\"", "\"ribbon\": 7"),
       "theme.json: copy.ribbon: invalid type: integer `7`, expected a string"},
      {"verification shape", replace_manifest("\"required\": [", "\"required\": null, \"x\": ["),
       "theme.json: verification.codex: invalid type: null"},
      {"verification without sheet", replace_manifest("\"codex\": {", "\"other\": {"),
       "theme.json: verification.other: there is no other.css for it to check"},
      {"no codex.css", [](const std::filesystem::path& f) { std::filesystem::remove(f / "codex.css"); },
       "codex.css: missing"},
      {"empty sheet", write("codex.css", " \n\t"), "codex.css: the style sheet is empty"},
      {"import", write("codex.css", "a{}\n\nb{}\n@IMPORT 'x.css';\n"), "codex.css:4: the style sheet loads something"},
      {"remote url", write("workbuddy.css", "main{\n  background: url( \"https://x.test/a.png\");\n}\n"),
       "workbuddy.css:2: the style sheet loads something"},
      {"target name", write("My Theme.css", "a{}"), "My Theme.css: `My Theme` is not a target id"},
      {"sheet not UTF-8", write("codex.css", "a{}\n\xC3("), "codex.css: byte 5 is not UTF-8 text"},
      {"svg picture", write("images/logo.svg", "<svg/>"), "images/logo.svg: not a PNG, JPEG, WebP or GIF picture"},
      {"picture id", write("images/my logo.png", std::string(png_bytes)),
       "images/my logo.png: `my logo` is not an image id"},
      {"two files, one id", write("images/hero.gif", "GIF89a"), "has the same image id `hero`"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so that one change cannot cause or hide the error of the next.
    TempDir dir;
    write_theme_folder(dir / "ink");
    c.change(dir / "ink");
    const auto text = authoring::pack_theme_folder(dir / "ink");
    ASSERT_FALSE(text) << c.what;
    // Looks for a part of the message, as some rows leave out what follows, or, for two files with
    // one id, what comes before.
    EXPECT_THAT(text.error(), HasSubstr(c.error)) << c.what;
  }
}

TEST(PackThemeFolder, APathThatIsNoFolderIsRefused) {
  TempDir dir;
  write_file(dir / "file", "x");
  // A plain file and a path that does not exist get the same message. It starts with the path as
  // given, while the errors above name files relative to the theme folder.
  for (const auto& path : {dir / "file", dir / "absent"}) {
    const auto text = authoring::pack_theme_folder(path);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error(), path.string() + ": not a folder");
  }
}

}  // namespace
}  // namespace tintorel::testing
