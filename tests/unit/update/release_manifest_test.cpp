/*
 * Checks how the JSON text describing a release becomes either a manifest or an error message. The
 * first test reads a full manifest and a bare one, which settles what may be left out. The second
 * feeds in manifests that are each wrong in one way and compares the message, which names the
 * field and, inside a build, the platform.
 */
#include "update/release_manifest.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tintorel::update {
namespace {

TEST(ReleaseManifest, ReadsVersionNotesDateAndEveryPlatform) {
  // No expectation reads "channel" or "size"; their presence just must not make the reading fail.
  const auto manifest = read_release_manifest(R"({
    "version": "v0.2.0-rc.1", "notes": "Faster start.", "pub_date": "2026-12-01T10:00:00Z", "channel": "stable",
    "platforms": {
      "linux-x86_64": {"url": "https://example.org/tintorel-0.2.0", "signature": "untrusted comment: a\n..."},
      "windows-x86_64": {"url": "http://example.org/tintorel-0.2.0.exe", "signature": "s", "size": 5}
    }})");
  ASSERT_TRUE(manifest) << manifest.error();
  EXPECT_EQ(manifest->version, "v0.2.0-rc.1");
  // The version text keeps its leading v as written, while the parsed form equals one read without
  // it.
  EXPECT_EQ(manifest->parsed_version, parse_semantic_version("0.2.0-rc.1").value());
  EXPECT_EQ(manifest->notes, "Faster start.");
  EXPECT_EQ(manifest->pub_date, "2026-12-01T10:00:00Z");
  ASSERT_EQ(manifest->platforms.size(), 2u);
  EXPECT_EQ(manifest->platforms.at("linux-x86_64").url, "https://example.org/tintorel-0.2.0");
  // The raw string leaves \n to the JSON parser, which turns it into a real line break, as a
  // signature of several lines needs.
  EXPECT_EQ(manifest->platforms.at("linux-x86_64").signature, "untrusted comment: a\n...");
  EXPECT_EQ(manifest->platforms.at("windows-x86_64").url, "http://example.org/tintorel-0.2.0.exe");

  // A null "notes" and a missing "pub_date" both read as absent. "platforms" has to be there but
  // may be empty.
  const auto bare = read_release_manifest(R"({"version": "1.0.0", "notes": null, "platforms": {}})");
  ASSERT_TRUE(bare) << bare.error();
  EXPECT_FALSE(bare->notes);
  EXPECT_FALSE(bare->pub_date);
  EXPECT_TRUE(bare->platforms.empty());
}

TEST(ReleaseManifest, AMalformedManifestSaysWhatIsWrong) {
  // A repeated "version" is refused instead of one of the two being picked. Null is accepted for
  // "notes" in the test above, but a build's "signature" must be a string, so null is an error
  // there. The file: row shows that the address's scheme is checked while reading, before anything
  // is fetched.
  const struct {
    std::string json;
    std::string error;
  } cases[] = {
      {"", "the release manifest is not valid JSON: "},
      {R"({"version": "1.0.0", "version": "2.0.0", "platforms": {}})",
       "the release manifest is not valid JSON: duplicate field `version`"},
      {"[]", "the release manifest is not a JSON object"},
      {R"({"platforms": {}})", "the release manifest has no \"version\""},
      {R"({"version": 2, "platforms": {}})", "\"version\" in the release manifest is not a string"},
      {R"({"version": "x", "platforms": {}})", "the release manifest's version \"x\" is not a semantic version"},
      {R"({"version": "1.0", "platforms": {}})", "the release manifest's version \"1.0\" is not a semantic version"},
      {R"({"version": "1.0.0", "notes": 3, "platforms": {}})", "\"notes\" in the release manifest is not a string"},
      {R"({"version": "1.0.0", "pub_date": [], "platforms": {}})",
       "\"pub_date\" in the release manifest is not a string"},
      {R"({"version": "1.0.0"})", "the release manifest has no \"platforms\""},
      {R"({"version": "1.0.0", "platforms": []})", "\"platforms\" in the release manifest is not a JSON object"},
      {R"({"version": "1.0.0", "platforms": {"linux-x86_64": "https://x"}})",
       "the release manifest's build for linux-x86_64 is not a JSON object"},
      {R"({"version": "1.0.0", "platforms": {"linux-x86_64": {"signature": "s"}}})",
       "the release manifest's build for linux-x86_64 has no \"url\""},
      {R"({"version": "1.0.0", "platforms": {"linux-x86_64": {"url": "https://x"}}})",
       "the release manifest's build for linux-x86_64 has no \"signature\""},
      {R"({"version": "1.0.0", "platforms": {"linux-x86_64": {"url": "https://x", "signature": null}}})",
       "\"signature\" in the release manifest's build for linux-x86_64 is not a string"},
      {R"({"version": "1.0.0", "platforms": {"linux-x86_64": {"url": "file:///bin/sh", "signature": "s"}}})",
       "the release manifest's build for linux-x86_64 has a \"url\" that is not an http or https address: "
       "file:///bin/sh"},
  };
  for (const auto& c : cases) {
    const auto manifest = read_release_manifest(c.json);
    ASSERT_FALSE(manifest) << c.json;
    // Only the start is compared, because the first row's message goes on after the colon with
    // details this test does not fix.
    EXPECT_TRUE(manifest.error().starts_with(c.error)) << c.json << "\n  gave: " << manifest.error();
  }
}

}  // namespace
}  // namespace tintorel::update
