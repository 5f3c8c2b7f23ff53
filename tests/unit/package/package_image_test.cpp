/*
 * Checks how a picture's MIME type and Base64 text are worked out and judged, and how brand texts
 * are read over their defaults. Most tests walk a table of inputs and expected results, and print
 * the input on failure so that the row can be found. The picture tests call three separate steps:
 * naming the type, pulling the Base64 out of a data URL, and refusing text outside the allowed
 * characters. No state is shared between tests.
 */
#include "package/brand_copy.hpp"
#include "package/package_image.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace tintorel::package {
namespace {

// A given type wins only when it is not empty: "" falls back to the extension just as nullopt
// does. The extension is compared without regard to case, and an unlisted one such as .svg gives
// image/png. In ".jpg" the dot starts the name, so it counts as having no extension.
TEST(PackageImage, MimeTypeComesFromTheExtensionUnlessGiven) {
  struct {
    const char* filename;
    std::optional<std::string> mime_type;
    const char* mime;
  } cases[] = {
      {"hero.JPG", std::nullopt, "image/jpeg"}, {"a.jpeg", std::nullopt, "image/jpeg"},
      {"a.WebP", std::nullopt, "image/webp"},   {"a.gif", std::nullopt, "image/gif"},
      {"a.svg", std::nullopt, "image/png"},     {"noextension", std::nullopt, "image/png"},
      {"", std::nullopt, "image/png"},          {".jpg", std::nullopt, "image/png"},
      {"a.png", "", "image/png"},               {"a.png", "image/avif", "image/avif"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(image_mime(ImageAssetIn{c.filename, c.mime_type, {}}), c.mime) << c.filename;
  }
}

// Surrounding whitespace goes first, then everything up to the comma of a ";base64," header, even
// with no type before it. When nothing is left the result is empty, so a header without data gives
// no image at all rather than an image with empty data.
TEST(PackageImage, NormalisingTakesTheBase64OutOfDataUrls) {
  struct {
    const char* base64;
    std::optional<std::string> data;
  } cases[] = {
      {"  QUJD \n", "QUJD"},
      {"data:image/gif;base64,R0lG", "R0lG"},
      {"data:;base64,QQ==", "QQ=="},
      {"data:image/png;base64,", std::nullopt},
      {"data:text/plain,hello", "data:text/plain,hello"},  // no base64 part: kept whole
      {"data:", "data:"},
      {" \t", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto image = normalise_image(ImageAssetIn{"a.png", std::nullopt, c.base64});
    // Both sides become optional strings, so a missing image and an image with the wrong data fail
    // in the same comparison.
    EXPECT_EQ(image ? std::optional(image->data) : std::nullopt, c.data) << c.base64;
  }
}

TEST(PackageImage, OnlyTokenMimeTypesAndBase64TextReachThePage) {
  struct {
    const char* mime;
    // A std::string, not a const char*, because one row holds a NUL byte: the explicit length 5
    // keeps the "JD" after it, which a C string would cut off.
    std::string data;
    const char* error;  // empty: accepted
  } cases[] = {
      {"image/png", "iVBORw0KGgo=", ""},
      {"image/svg+xml", "PHN2Zz4=", ""},
      {"Image/X.Y-Z_1", "QUJD\nREVG\r\n R0lG\t\f", ""},
      {"image/png", "", ""},
      {"image/png;x=1", "QUJD", "assets.images.hero.mimeType is not a MIME type such as image/png"},
      {"image/png\")", "QUJD", "assets.images.hero.mimeType is not a MIME type such as image/png"},
      {"image png", "QUJD", "assets.images.hero.mimeType is not a MIME type such as image/png"},
      {"image/", "QUJD", "assets.images.hero.mimeType is not a MIME type such as image/png"},
      {"/png", "QUJD", "assets.images.hero.mimeType is not a MIME type such as image/png"},
      {"png", "QUJD", "assets.images.hero.mimeType is not a MIME type such as image/png"},
      {"image/p/ng", "QUJD", "assets.images.hero.mimeType is not a MIME type such as image/png"},
      {"image/png", "!!\") , url(https://x.example/p.png) , url(\"",
       "assets.images.hero.base64 is not Base64 text (only A-Z, a-z, 0-9, +, / and = may appear)"},
      {"image/png", "QUJD-_", "assets.images.hero.base64 is not Base64 text (only A-Z, a-z, 0-9, +, / and = may appear)"},
      {"image/png", "QU\vJD", "assets.images.hero.base64 is not Base64 text (only A-Z, a-z, 0-9, +, / and = may appear)"},
      {"image/png", std::string("QU\0JD", 5), "assets.images.hero.base64 is not Base64 text (only A-Z, a-z, 0-9, +, / and = may appear)"},
      {"image/png", "QUJD\xC3\xA9", "assets.images.hero.base64 is not Base64 text (only A-Z, a-z, 0-9, +, / and = may appear)"},
  };
  for (const auto& c : cases) {
    const auto checked = check_image(c.mime, c.data, "assets.images.hero");
    EXPECT_EQ(checked ? "" : checked.error(), c.error) << c.mime << " " << c.data;
  }
}

// Puts one byte at a time into a valid text of 141 characters. The positions lie at the start, the
// end and on both sides of multiples of 16, 32 and 64, so a check that works in blocks and skips
// an edge or the tail would fail here.
TEST(PackageImage, EveryCharacterOfALongPictureIsChecked) {
  // The view leaves out the literal's closing NUL, so byte 0 is expected to be refused. "=" is
  // accepted at each tried position, even the first: the check looks at the characters, not at
  // where padding stands.
  const std::string_view allowed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= \t\n\f\r";
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const bool expected = allowed.find(c) != std::string_view::npos;
    for (const std::size_t at : {0, 15, 16, 31, 32, 47, 63, 64, 100, 127, 128, 140}) {
      std::string text(141, 'Q');
      text[at] = c;
      EXPECT_EQ(check_image("image/png", text, "hero").has_value(), expected) << byte << " at " << at;
    }
  }
}

// A value that is not an object gives the defaults as a whole. Within an object each key stands
// alone: the number and the null are passed over, the empty string is a string and so replaces the
// default, and the unknown key "x" does no harm.
TEST(BrandCopy, OnlyStringsReplaceTheDefaults) {
  EXPECT_EQ(read_brand_copy(boost::json::parse("[\"brandTitle\"]")), BrandCopy());
  EXPECT_EQ(read_brand_copy(nullptr), BrandCopy());
  const BrandCopy copy = read_brand_copy(boost::json::parse(R"({"brandTitle":3,"signature":"","ribbon":null,"x":"y"})"));
  EXPECT_EQ(copy.brand_title, "Codex 自定义皮肤");
  EXPECT_EQ(copy.signature, "");
  EXPECT_EQ(copy.ribbon, "\U0001F380");
  EXPECT_EQ(copy.project_prefix, "选择项目 · ");
  EXPECT_EQ(copy.project_label, "♡  选择项目");
}

}  // namespace
}  // namespace tintorel::package
