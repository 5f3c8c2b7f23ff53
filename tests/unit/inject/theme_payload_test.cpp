/*
 * Follows one package from a file on disk through load_theme_package and render_theme to the
 * scripts made from it. The result pairs a record with a payload, whose apply script holds the
 * record and the style sheet while a second script holds the pictures. The two scripts are tied
 * together by a key, the SHA-256 of the pictures' JSON.
 */
#include "inject/theme_payload.hpp"

#include "crypto/sha256.hpp"

#include "package_builder.hpp"
#include "package/theme_package.hpp"
#include "temp_dir.hpp"

#include <boost/json/serialize.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tintorel::inject {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(ThemePayload, APackageBecomesTheRecordAndTheFilledApplyScript) {
  testing::TempDir dir;
  // The copy object set below has only brandTitle, so the other six copy texts in the expected
  // record are defaults.
  auto package = testing::minimal_package();
  package["theme"].as_object()["displayName"] = "Ocean \"Blue\"\n\x01\u00E9";
  package["theme"].as_object()["copy"] = {{"brandTitle", "T"}};
  package["assets"] = {{"art", {{"filename", "art.webp"}, {"base64", "UklG"}}}};
  testing::write_file(dir / "p.tintorel", testing::text_of(package));
  const auto loaded = package::load_theme_package(dir / "p.tintorel");
  ASSERT_TRUE(loaded) << loaded.error();

  const auto rendered = render_theme(*loaded);
  ASSERT_TRUE(rendered) << rendered.error();
  EXPECT_EQ(theme_key(rendered->record), "ocean@3");
  // The quotes, the newline and the control byte come out as JSON escapes, while the accented
  // letter and the symbols stay plain UTF-8.
  const std::string record_json =
      "{\"id\":\"ocean\",\"displayName\":\"Ocean \\\"Blue\\\"\\n\\u0001\u00E9\",\"version\":3,\"copy\":{"
      "\"brandTitle\":\"T\",\"brandSubtitle\":\"AI Crafted Theme ✦\",\"signature\":\"Codex ♡\","
      "\"tagline\":\"把灵感写进每一天 ♡\",\"projectPrefix\":\"选择项目 · \",\"projectLabel\":\"♡  选择项目\","
      "\"ribbon\":\"\U0001F380\"}}";
  EXPECT_EQ(boost::json::serialize(to_json(rendered->record)), record_json);
  const std::string& script = rendered->payload.script;
  EXPECT_THAT(script, HasSubstr("const theme = " + record_json + ";"));
  EXPECT_THAT(script, HasSubstr(R"(const cssText = "body { color: #123; }";)"));

  // The pictures travel apart, under the digest of their JSON, which the apply script names.
  const std::string pictures_json = R"({"hero":"data:image/webp;base64,UklG"})";
  // The package's asset art comes out under the name hero, with a media type that matches its file
  // name, art.webp.
  ASSERT_TRUE(rendered->payload.pictures);
  EXPECT_EQ(rendered->payload.pictures->key, crypto::sha256_hex(pictures_json));
  EXPECT_THAT(rendered->payload.pictures->script, HasSubstr(pictures_json));
  EXPECT_THAT(rendered->payload.pictures->script, HasSubstr("\"" + rendered->payload.pictures->key + "\""));
  EXPECT_THAT(script, HasSubstr("const imageDataUrls = {};"));
  EXPECT_THAT(script, HasSubstr("const picturesKey = \"" + rendered->payload.pictures->key + "\";"));
  // Searches for the image data itself, so a copy in any part of the apply script would fail.
  EXPECT_THAT(script, Not(HasSubstr("UklG")));
}

}  // namespace
}  // namespace tintorel::inject
