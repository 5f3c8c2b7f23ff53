/*
 * Checks the reading of theme.json from text alone, without a folder: which keys are noted as
 * unknown and which documents are refused.
 */
#include "authoring/theme_manifest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tintorel::testing {
namespace {

using ::testing::ElementsAre;

TEST(ThemeManifest, KeysThePackageHasNoPlaceForAreNotedNotRefused) {
  const auto manifest = authoring::read_theme_manifest(
      R"({"id":"a","name":"A","version":"v2","colour":"#fff","copy":{"tagline":"t","brandTittle":"x"},)"
      R"("swatches":{"accent":"#1","surface":"#2","ink":"#3","shadow":"#4"},"baseTheme":{"mode":"dark"}})");
  ASSERT_TRUE(manifest) << manifest.error();
  EXPECT_EQ(manifest->version, 2u);
  // ElementsAre compares the order too: unknown keys inside copy and swatches come before those of
  // the top level, although "colour" stands earlier in the text.
  EXPECT_THAT(manifest->unknown_keys, ElementsAre("copy.brandTittle", "swatches.shadow", "colour"));
  EXPECT_EQ(manifest->swatches.size(), 3u);
  EXPECT_EQ(manifest->base_theme.at("mode"), "dark");
}

TEST(ThemeManifest, TheDocumentMustBeAnObjectOfUtf8Text) {
  // Positions count from 1: eight bytes precede \xFF, which makes it byte 9. In the last row the
  // number fills columns 9 to 13 and the error points just past it, at 14.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"[]", "theme.json: invalid type: sequence, expected an object"},
      {"{\"id\":\"a\xFF\"}", "theme.json: byte 9 is not UTF-8 text"},
      {"", "theme.json:1:1: "},
      {"{\n  \"id\": 1e999\n}", "theme.json:2:14: number out of range"},
  };
  for (const auto& c : cases) {
    const auto manifest = authoring::read_theme_manifest(c.text);
    ASSERT_FALSE(manifest) << c.text;
    EXPECT_THAT(manifest.error(), ::testing::StartsWith(c.error)) << c.text;
  }
}

}  // namespace
}  // namespace tintorel::testing
