/*
 * Checks the ways a theme package file is read: load_package_file for reading and parsing,
 * load_theme_package for the full load with its content checks, and summarise_package_file for the
 * listing. Most tests start from minimal_package(), change a few members, write the result to a
 * temporary directory and compare the outcome or the exact error text. The full load refuses a
 * package with bad content, whereas the summary still succeeds and drops the bad preview. The last
 * test follows the images on into the data URLs given to the page.
 */
#include "log_capture.hpp"
#include "package/load_package_file.hpp"
#include "package/package_summary.hpp"
#include "package/page_data.hpp"
#include "package/theme_package.hpp"
#include "package_builder.hpp"
#include "temp_dir.hpp"

#include <boost/json/serialize.hpp>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <png.h>

#include <sys/stat.h>

namespace tintorel::package {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using tintorel::testing::LogCapture;
using tintorel::testing::TempDir;
using tintorel::testing::write_file;
using tintorel::testing::minimal_package;
using tintorel::testing::text_of;

// Leaves out mimeType, so the type has to come from the data URL or the file name. Cases that need
// an explicit type build their object by hand.
boost::json::object image(std::string filename, std::string base64) {
  return {{"filename", std::move(filename)}, {"base64", std::move(base64)}};
}

class LoadPackageTest : public ::testing::Test {
 protected:
  // The default name is the same for each call, so a second call within a test overwrites the
  // first file. Load a package before writing the next one, or pass another name.
  std::filesystem::path write_package(const boost::json::value& package, const std::string& name = "p.tintorel") {
    write_file(dir / name, text_of(package));
    return dir / name;
  }
  // GoogleTest builds a new fixture for each test, so files are not shared between tests.
  TempDir dir;
};

TEST_F(LoadPackageTest, LoadPackageFileErrorsNameThePath) {
  const auto missing = dir / "missing.tintorel";
  EXPECT_EQ(load_package_file(missing).error(), "stat " + missing.string() + ": No such file or directory");
  // A directory passes the stat step and fails at the read, hence the other verb in the message.
  EXPECT_EQ(load_package_file(dir.path()).error(), "read " + dir.path().string() + ": Is a directory");

  const auto too_big = dir / "big.tintorel";
  write_file(too_big, "");
  // Growing an empty file fills it with zero bytes, which are not JSON. Getting the size error
  // shows that the size is judged before the content.
  std::filesystem::resize_file(too_big, max_package_bytes + 1);
  EXPECT_EQ(load_package_file(too_big).error(), "theme package exceeds 30MB limit: " + too_big.string());

  const auto latin1 = dir / "latin1.tintorel";
  // In UTF-8 the byte E9 opens a three-byte sequence, but a quote follows it, so the text is
  // invalid.
  write_file(latin1, "{\"format\":\"caf\xE9\"}");
  EXPECT_EQ(load_package_file(latin1).error(), "read " + latin1.string() + ": stream did not contain valid UTF-8");

  const auto broken = dir / "broken.tintorel";
  write_file(broken, "{\"format\":");
  // The middle of the message is the JSON parser's own wording, so the test pins down just the
  // prefix and the path at the end.
  EXPECT_THAT(load_package_file(broken).error(), StartsWith("invalid theme JSON: "));
  EXPECT_THAT(load_package_file(broken).error(), ::testing::EndsWith(" (" + broken.string() + ")"));
}

// JSON allows trailing spaces, so padding brings the file to the limit without making it invalid.
// Together with the test of one byte more, this fixes the limit as inclusive.
TEST_F(LoadPackageTest, AFileOfExactlyTheLimitIsRead) {
  std::string text = text_of(minimal_package());
  text.resize(max_package_bytes, ' ');
  write_file(dir / "full.tintorel", text);
  EXPECT_TRUE(load_package_file(dir / "full.tintorel"));
}

TEST_F(LoadPackageTest, UsablePackagesAreRegularFilesThatLoad) {
  // The .txt name shows that the extension plays no part. The link below points to this same valid
  // file and is still refused, so links are not followed.
  const auto valid = write_package(minimal_package(), "notes.txt");
  std::filesystem::create_symlink(valid, dir / "link.tintorel");
  std::filesystem::create_directory(dir / "folder.tintorel");
  // An ordinary open of a pipe for reading waits for a writer, and there is none here. The file
  // type has to be checked first, or this test would hang.
  ASSERT_EQ(mkfifo((dir / "pipe.tintorel").c_str(), 0600), 0);
  // This is valid JSON but not a theme, so a file that merely parses is not enough to count as
  // usable.
  write_file(dir / "invalid.tintorel", "{}");
  const auto too_big = write_package(minimal_package(), "big.tintorel");
  std::filesystem::resize_file(too_big, max_package_bytes + 1);

  EXPECT_TRUE(is_usable_package_file(valid));
  for (const char* name : {"link.tintorel", "folder.tintorel", "pipe.tintorel", "invalid.tintorel", "big.tintorel",
                           "missing.tintorel"}) {
    EXPECT_FALSE(is_usable_package_file(dir / name)) << name;
  }
}

TEST_F(LoadPackageTest, FullLoadNormalisesTargetsImagesAndCopy) {
  auto package = minimal_package();
  package["theme"].as_object()["copy"] = {{"brandTitle", 7}, {"tagline", ""}, {"ribbon", "*"}};
  // This reference points into package. Adding a key to a Boost.JSON object can move its values,
  // so the targets are filled in before assets is added.
  auto& targets = package["targets"].as_object();
  targets["codex"].as_object()["options"] = {{"baseTheme", {{"accent", "#112233"}, {"contrast", 70}}}};
  targets["workbuddy"] = {{"css", "wb{}"}, {"verification", {{"required", {{{"name", "shell"}, {"any", {"main"}}}}}}}};
  targets["foo"] = {{"css", "foo{}"}};
  package["assets"] = {{"images",
                        {{"hero", image("hero.JPG", " data:image/jpeg;base64,AAAA ")},
                         {"bad id", image("x.png", "BBBB")},
                         {"empty", image("e.png", "data:image/png;base64,")},
                         {"logo", {{"filename", "logo.png"}, {"mimeType", "image/webp"}, {"base64", "CCCC"}}}}},
                       {"art", image("art.png", "DDDD")}};
  const auto path = write_package(package);

  // The capture has to exist before the load, since the warnings checked at the end are written
  // during it.
  LogCapture log;
  const auto loaded = load_theme_package(path);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(loaded->id, "ocean");
  EXPECT_EQ(loaded->version, 3u);
  EXPECT_EQ(loaded->codex.renderer_profile, "codex-theme-v1");
  ASSERT_TRUE(loaded->codex.base_theme);
  EXPECT_EQ(loaded->codex.base_theme->accent, "#112233");
  ASSERT_TRUE(loaded->workbuddy);
  EXPECT_EQ(loaded->workbuddy->verification.required.at(0).any, std::vector<std::string>{"main"});

  // The number 7 is no text, so the default title stays. An empty string is a real value and is
  // kept, while the absent signature takes its default.
  EXPECT_EQ(loaded->copy.brand_title, BrandCopy().brand_title);
  EXPECT_EQ(loaded->copy.tagline, "");
  EXPECT_EQ(loaded->copy.ribbon, "*");
  EXPECT_EQ(loaded->copy.signature, "Codex ♡");

  // Four images go in and two come out: "bad id" has a space in its id, and "empty" has nothing
  // after its data URL header.
  ASSERT_EQ(loaded->images.size(), 2u);
  // The spaces and the data URL header are stripped from the hero, leaving "AAAA". For the logo
  // the explicit image/webp wins over the .png file name.
  EXPECT_EQ(loaded->images.at("hero"), (PackageImage{"image/jpeg", "AAAA"}));
  EXPECT_EQ(loaded->images.at("logo"), (PackageImage{"image/webp", "CCCC"}));
  EXPECT_EQ(loaded->hero, loaded->images.at("hero"));  // the art is not used

  const std::string records = log.text();
  EXPECT_THAT(records, HasSubstr("skipping unsupported package target `foo` in " + path.string()));
  EXPECT_THAT(records, HasSubstr("skipping invalid package image id `bad id`"));
  EXPECT_THAT(records, Not(HasSubstr("`workbuddy`")));
}

// A hero of two blanks counts as no picture, so the art takes its place. Its type image/gif comes
// from the file name, as neither a mimeType nor a data URL gives one.
TEST_F(LoadPackageTest, ArtIsTheHeroWhenImagesHaveNone) {
  auto package = minimal_package();
  package["assets"] = {{"images", {{"hero", image("h.png", "  ")}}}, {"art", image("art.gif", "R0lG")}};
  const auto loaded = load_theme_package(write_package(package));
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(loaded->hero, (PackageImage{"image/gif", "R0lG"}));
}

// Each error starts with the place in the package where the problem lies, so the key of the
// changed target must show up in the message.
TEST_F(LoadPackageTest, FullLoadRefusesExternalResourcesAndMisshapenChecks) {
  struct {
    boost::json::object target;
    std::string key, error;
  } cases[] = {
      {{{"css", "@IMPORT 'x.css';"}}, "codex",
       "targets.codex.css contains an external resource; only embedded data URLs are supported"},
      {{{"css", "a{background:url( https://x.test/a.png)}"}}, "workbuddy",
       "targets.workbuddy.css contains an external resource; only embedded data URLs are supported"},
      {{{"css", "a{}"}, {"verification", {{"required", nullptr}}}}, "codex",
       "targets.codex.verification: invalid type: null, expected a sequence"},
      {{{"css", "a{}"}, {"verification", {{"contexts", {{{"name", "home"}}}}}}}, "workbuddy",
       "targets.workbuddy.verification: missing field `when`"},
      {{{"css", "a{}"}, {"verification", "all"}}, "codex",
       "targets.codex.verification: invalid type: string \"all\", expected struct Verification"},
  };
  for (const auto& c : cases) {
    auto package = minimal_package();
    package["targets"].as_object()[c.key] = c.target;
    const auto path = write_package(package);
    ASSERT_TRUE(load_package_file(path)) << c.error;  // these pass parsing
    const auto loaded = load_theme_package(path);
    ASSERT_FALSE(loaded) << c.error;
    EXPECT_EQ(loaded.error(), c.error);
  }

  auto package = minimal_package();
  package["targets"].as_object()["codex"].as_object()["verification"] = nullptr;
  // A null verification is accepted, unlike the null "required" inside one in the table above.
  EXPECT_TRUE(load_theme_package(write_package(package)));
}

TEST_F(LoadPackageTest, FullLoadRefusesImagesThatCouldCarryTextIntoThePage) {
  // The quote and bracket would end a url("...") in a style sheet, and what follows would be read
  // as further CSS.
  const std::string breakout = "!!\") , url(https://x.example/p.png) , url(\"";
  struct {
    boost::json::object assets;
    std::string error;
  } cases[] = {
      {{{"images", {{"hero", image("h.png", breakout)}}}},
       "assets.images.hero.base64 is not Base64 text (only A-Z, a-z, 0-9, +, / and = may appear)"},
      {{{"images", {{"logo", image("l.png", "data:image/png;base64," + breakout)}}}},
       "assets.images.logo.base64 is not Base64 text (only A-Z, a-z, 0-9, +, / and = may appear)"},
      {{{"images", {{"logo", image("l.png", "data:text/plain,hello")}}}},
       "assets.images.logo.base64 is not Base64 text (only A-Z, a-z, 0-9, +, / and = may appear)"},
      {{{"art", {{"filename", "a.png"}, {"mimeType", "image/png\") url(\"https://x.example/p.png"}, {"base64", "QUJD"}}}},
       "assets.art.mimeType is not a MIME type such as image/png"},
  };
  // The "hello" row would pass the character check on its own. It is refused because its header is
  // not a Base64 one and so stays part of the text.
  for (const auto& c : cases) {
    auto package = minimal_package();
    package["assets"] = c.assets;
    const auto loaded = load_theme_package(write_package(package));
    ASSERT_FALSE(loaded) << c.error;
    EXPECT_EQ(loaded.error(), c.error);
  }

  // Images the page never receives are not read: an invalid id, and the art beside a hero.
  auto package = minimal_package();
  package["assets"] = {{"images", {{"bad id", image("b.png", breakout)}, {"hero", image("h.png", "QUJD")}}},
                       {"art", image("a.png", breakout)}};
  EXPECT_TRUE(load_theme_package(write_package(package)));
}

TEST_F(LoadPackageTest, SummaryTakesPreviewColoursAndPicture) {
  auto package = minimal_package();
  package["targets"].as_object()["codex"].as_object()["options"] = {{"baseTheme", {{"surface", "#FFFFFF"}}}};
  package["assets"] = {{"images", {{"hero", image("hero.JPG", "QUJD")}}}, {"art", image("a.png", "REVG")}};
  // The surface colour from the options takes the middle place, and the other two fall back. The
  // hero is preferred to the art, so "REVG" must not appear.
  auto summary = summarise_package_file(write_package(package));
  ASSERT_TRUE(summary) << summary.error();
  EXPECT_EQ(summary->id, "ocean");
  EXPECT_EQ(summary->name, "Ocean Breeze");
  EXPECT_EQ(summary->version, 3u);
  EXPECT_EQ(summary->preview_colors, (std::array<std::string, 3>{"#84CC16", "#FFFFFF", "#1A2E05"}));
  EXPECT_EQ(summary->preview_img->str(), "data:image/jpeg;base64,QUJD");

  package["assets"] = {{"art", image("a.svg", " data:image/svg+xml;base64,PHN2Zz4= ")}};
  package["targets"].as_object()["codex"].as_object().erase("options");
  // The same path now holds other content, so the summary has to reflect the new file. With the
  // options gone, the middle colour falls back as well.
  summary = summarise_package_file(write_package(package));
  EXPECT_EQ(summary->preview_img->str(), "data:image/svg+xml;base64,PHN2Zz4=");
  EXPECT_EQ(summary->preview_colors, (std::array<std::string, 3>{"#84CC16", "#F7FEE7", "#1A2E05"}));

  // Without any picture the summary holds a null pointer, not a blank image as the page data does.
  EXPECT_FALSE(summarise_package_file(write_package(minimal_package()))->preview_img);
  EXPECT_EQ(summarise_package_file(dir / "missing").error(), "stat " + (dir / "missing").string() + ": No such file or directory");
}

// The summary reads a file without copying its pictures; it must say what a summary
// of the whole file says.
TEST_F(LoadPackageTest, SummaryOfAFileIsThatOfItsFullReading) {
  const std::string picture_with_slashes = "ab/cd+/ef";
  // These are raw texts because a JSON object built in code can't hold a repeated key or choose
  // how a slash is escaped. Each insert goes right after the opening brace and ends in a comma, so
  // the minimal package must have members but no assets of its own.
  const std::string texts[] = {
      // the hero of a repeated id is the last, as the images keep it
      text_of(minimal_package()).insert(1, R"("assets":{"images":{"hero":{"filename":"a.png","base64":"QUFB"},"hero":{"filename":"b.gif","base64":" QkJC "}}},)"),
      // an escaped picture text, as some writers escape "/"
      text_of(minimal_package()).insert(1, R"("assets":{"art":{"filename":"a.png","base64":"ab\/cd+\/ef"}},)"),
      // the hero over the art, which stays unread
      text_of(minimal_package()).insert(1, R"("assets":{"art":{"filename":"a.png","base64":"!!"},"images":{"hero":{"filename":"h.webp","base64":"data:image/webp;base64,UklG"}}},)"),
      // a picture too large to keep with the summary
      text_of(minimal_package()).insert(1, fmt::format(R"("assets":{{"images":{{"hero":{{"filename":"h.png","base64":"{}"}}}}}},)",
                                                       std::string(max_summary_preview_chars + 1, 'Q'))),
      // pictures of other ids, and none to preview
      text_of(minimal_package()).insert(1, R"("assets":{"images":{"side":{"filename":"s.png","base64":"U1NT"}}},)"),
  };
  for (const std::string& text : texts) {
    const auto path = dir / "p.tintorel";
    write_file(path, text);
    const auto file = load_package_file(path);
    ASSERT_TRUE(file) << file.error() << "\n" << text.substr(0, 200);
    // The expected values come from the full reading, so the loop shows that both ways agree. The
    // fixed strings after it catch the case where both are wrong in the same way.
    const PackageSummary whole = summarise_package(*file, path);
    const auto summary = summarise_package_file(path);
    ASSERT_TRUE(summary) << summary.error();
    EXPECT_EQ(summary->id, whole.id);
    EXPECT_EQ(summary->preview_colors, whole.preview_colors);
    EXPECT_EQ(summary->large_preview, whole.large_preview) << text.substr(0, 200);
    // Comparing the texts, with "none" for a null pointer, lets two separately built pictures
    // count as equal and avoids reading through null.
    EXPECT_EQ(summary->preview_img ? summary->preview_img->str() : "none", whole.preview_img ? whole.preview_img->str() : "none")
        << text.substr(0, 200);
  }
  write_file(dir / "p.tintorel", texts[1]);
  EXPECT_EQ(summarise_package_file(dir / "p.tintorel")->preview_img->str(), "data:image/png;base64," + picture_with_slashes);
  write_file(dir / "p.tintorel", texts[0]);
  // Of the two heroes the second wins with its own file name, so the type is image/gif, and the
  // blanks around "QkJC" are gone.
  EXPECT_EQ(summarise_package_file(dir / "p.tintorel")->preview_img->str(), "data:image/gif;base64,QkJC");
  write_file(dir / "bad.tintorel", "{\"a\":\"\xff\"}");
  // The byte FF can't occur in UTF-8. The wording must match the one load_package_file gives.
  EXPECT_EQ(summarise_package_file(dir / "bad.tintorel").error(),
            "read " + (dir / "bad.tintorel").string() + ": stream did not contain valid UTF-8");
}

// Each colour is judged by itself: the bad accent and ink fall back, while the valid surface
// between them is kept and the summary succeeds.
TEST_F(LoadPackageTest, SummaryTakesOnlyCssColoursForThePreview) {
  auto package = minimal_package();
  package["targets"].as_object()["codex"].as_object()["options"] = {
      {"baseTheme",
       {{"accent", "red;background:url(http://127.0.0.1/x)"}, {"surface", "rgb(1 2 3 / 50%)"}, {"ink", "expression(x)"}}}};
  auto summary = summarise_package_file(write_package(package));
  ASSERT_TRUE(summary) << summary.error();
  EXPECT_EQ(summary->preview_colors, (std::array<std::string, 3>{"#84CC16", "rgb(1 2 3 / 50%)", "#1A2E05"}));
}

// A picture the full load would refuse doesn't cost the package its place in the listing. The
// summary succeeds without a preview, and the log names the path and the reason.
TEST_F(LoadPackageTest, SummaryLeavesOutAPreviewThatCouldCarryTextIntoThePage) {
  const std::string breakout = "!!\") , url(https://x.example/p.png) , url(\"";
  struct {
    boost::json::object assets;
    std::string reason;
  } cases[] = {
      {{{"images", {{"hero", image("h.png", breakout)}}}}, "assets.images.hero.base64 is not Base64 text"},
      {{{"art", image("a.png", "data:image/png\") url(\"https://x.example/p.png;base64,QUJD")}},
       "assets.art.mimeType is not a MIME type"},
      {{{"art", image("a.png", "data:image/png,QUJD")}}, "assets.art.base64 is a data URL without Base64 text"},
  };
  for (const auto& c : cases) {
    auto package = minimal_package();
    package["assets"] = c.assets;
    const auto path = write_package(package);
    LogCapture log;
    const auto summary = summarise_package_file(path);
    ASSERT_TRUE(summary) << summary.error();
    EXPECT_FALSE(summary->preview_img) << c.reason;
    EXPECT_NE(log.text().find("preview picture left out of the listing of " + path.string() + ": " + c.reason),
              std::string::npos)
        << log.text();
  }
}

TEST_F(LoadPackageTest, OversizedPreviewFallsBackToColoursButStaysInThePackage) {
  // The two sizes sit on either side of the limit. At the limit the picture is flagged as a large
  // preview without a warning; one character more clears the flag and logs the warning.
  for (std::size_t chars : {max_preview_base64_chars, max_preview_base64_chars + 1}) {
    auto package = minimal_package();
    package["assets"] = {{"images", {{"hero", image("h.png", std::string(chars, 'A'))}}}};
    const auto path = write_package(package);
    LogCapture log;
    const auto summary = summarise_package_file(path);
    ASSERT_TRUE(summary) << summary.error();
    const bool fits = chars <= max_preview_base64_chars;
    // A picture this large is listed by address, not kept with the summary.
    EXPECT_EQ(summary->preview_img, nullptr) << chars;
    EXPECT_EQ(summary->large_preview, fits) << chars;
    const std::string warning = fmt::format("preview art too large ({} base64 chars) in {}, using color fallback", chars, path.string());
    // Comparing the two truth values checks both directions: the warning must be there when the
    // picture is too large and absent when it fits.
    EXPECT_EQ(log.text().find(warning) != std::string::npos, !fits) << log.text();
    // The preview limit doesn't touch the full load, which keeps the hero at its whole length.
    EXPECT_EQ(load_theme_package(path)->hero->data.size(), chars);
  }
}

// Expects padded Base64, whose length is a multiple of four, and gives an empty string when
// OpenSSL rejects it.
std::string base64_decoded(std::string_view text) {
  std::string bytes(text.size() / 4 * 3, '\0');
  const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                      reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (written < 0) return {};
  // EVP_DecodeBlock counts padding as zero bytes, so these are cut off here. "QQ==" gives 3
  // written bytes, less 2, which leaves the single byte "A".
  bytes.resize(static_cast<std::size_t>(written) - (text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0));
  return bytes;
}

TEST_F(LoadPackageTest, ImagesReachThePageAsDataUrlsWithABlankHeroWhenThereAreNone) {
  auto package = minimal_package();
  auto loaded = load_theme_package(write_package(package));
  ASSERT_TRUE(loaded) << loaded.error();
  const auto urls = image_data_urls(*loaded);
  ASSERT_EQ(urls.size(), 1u);
  // The view points into urls, which has to outlive it.
  const std::string_view hero = urls.at("hero").as_string();
  constexpr std::string_view prefix = "data:image/png;base64,";
  // This has to stop the test on failure, because the substr below cuts off the prefix by its
  // length.
  ASSERT_TRUE(hero.starts_with(prefix)) << hero;

  // libpng reads it whole (chunk checksums, compressed pixels): one 8-bit RGBA pixel.
  const std::string png = base64_decoded(hero.substr(prefix.size()));
  png_image decoded{};
  // libpng wants the structure zeroed and its version set before the first call, and refuses it
  // otherwise.
  decoded.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&decoded, png.data(), png.size())) << decoded.message;
  EXPECT_EQ(decoded.width, 1u);
  EXPECT_EQ(decoded.height, 1u);
  EXPECT_EQ(decoded.format, static_cast<png_uint_32>(PNG_FORMAT_RGBA));  // as stored: no palette, not 16-bit
  // The size follows from the header just read: one pixel of four 8-bit channels takes 4 bytes.
  std::vector<unsigned char> pixel(PNG_IMAGE_SIZE(decoded));
  // Opening the image read just its header; this call unpacks the pixels. A row stride of 0 means
  // rows without gaps, and RGBA needs neither a background nor a colour map.
  EXPECT_TRUE(png_image_finish_read(&decoded, nullptr, pixel.data(), 0, nullptr)) << decoded.message;
  // A mere warning still lets the read succeed, so it has to be checked separately.
  EXPECT_EQ(decoded.warning_or_error, 0u) << decoded.message;

  package["assets"] = {{"images", {{"z", image("z.gif", "WlpA")}, {"a", image("a.png", "QUFB")}}}};
  loaded = load_theme_package(write_package(package));
  // The images come out sorted by id although z was written first. No blank hero is added, since
  // there are other images.
  EXPECT_EQ(boost::json::serialize(image_data_urls(*loaded)), "{\"a\":\"data:image/png;base64,QUFB\",\"z\":\"data:image/gif;base64,WlpA\"}");
}

}  // namespace
}  // namespace tintorel::package
