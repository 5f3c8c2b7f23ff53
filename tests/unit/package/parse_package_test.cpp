/*
 * Checks the reading of a theme package from its JSON text, and of the version field by itself.
 * Most package tests start from the minimal valid package, change it through an Edit, serialise it
 * and parse the text, so each case shows the effect of its own change. Error texts are compared in
 * full nearly everywhere, which makes both the wording and the order of the checks part of what is
 * tested. Repeated keys are tested with handwritten JSON instead.
 */
#include "package/parse_package.hpp"
#include "package/theme_version.hpp"
#include "package_builder.hpp"
#include "result.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <functional>

namespace tintorel::package {
namespace {

using tintorel::testing::minimal_package;
using tintorel::testing::text_of;
using Edit = std::function<void(boost::json::object&)>;

// These return references into the package, so an edit through them changes the package itself.
// The key must still hold an object: operator[] adds a null for an absent key, and as_object()
// does not accept that.
boost::json::object& theme(boost::json::object& p) { return p["theme"].as_object(); }
boost::json::object& targets(boost::json::object& p) { return p["targets"].as_object(); }

TEST(ParsePackage, ReadsTheMinimalPackage) {
  // U+3000 is not whitespace in JSON, so the text has to be trimmed by a wider rule before the
  // JSON parser sees it.
  const auto file = parse_package_text("\u3000\n" + text_of(minimal_package()) + " \n");
  ASSERT_TRUE(file) << file.error();
  EXPECT_EQ(file->theme.id, "ocean");
  EXPECT_EQ(file->theme.display_name, "Ocean Breeze");
  EXPECT_EQ(file->theme.version, 3u);
  ASSERT_EQ(file->targets.size(), 1u);
  EXPECT_EQ(file->targets.at("codex").css, "body { color: #123; }");
  EXPECT_FALSE(file->assets);
}

TEST(ParsePackage, AcceptsFormatVariantsAndUnknownKeys) {
  // The format is compared trimmed and without regard to case. A null stands for an absent value
  // in assets, images, art and verification.required, and a theme copy of the wrong type is no
  // reason to refuse the package.
  const Edit cases[] = {
      [](auto& p) { p["format"] = "TINTOREL"; },
      [](auto& p) { p["format"] = "  TintoRel\t"; },
      [](auto& p) { p["extra"] = {{"anything", 1}}; },
      [](auto& p) { theme(p)["copy"] = 42; },
      [](auto& p) { targets(p)["workbuddy"] = {{"css", "a{}"}, {"verification", {{"required", nullptr}}}}; },
      [](auto& p) { p["assets"] = nullptr; },
      [](auto& p) { p["assets"] = {{"images", nullptr}, {"art", nullptr}}; },
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto package = minimal_package();
    cases[i](package);
    const auto file = parse_package_text(text_of(package));
    // The streamed part is evaluated only when the expectation fails, so error() is not called on
    // a result that holds a value.
    EXPECT_TRUE(file) << "case " << i << ": " << file.error();
  }
}

// Each edit breaks one rule; where several are broken the earlier check wins.
TEST(ParsePackage, ChecksInTheirOrderWithTheirTexts) {
  // The rows follow the order of the checks: the shape of the JSON, then format, schemaVersion,
  // theme id, display name, and last the targets. The id is judged untrimmed, so " ocean" is
  // refused, while a display name made only of whitespace, U+3000 included, counts as empty. The
  // targets found are listed sorted, so alpha comes before workbuddy although it was added after
  // it.
  struct {
    Edit edit;
    std::string error;
  } cases[] = {
      {[](auto& p) { p.erase("theme"); }, "invalid theme JSON: missing field `theme`"},
      {[](auto& p) { p["schemaVersion"] = "1"; }, "invalid theme JSON: invalid type: string \"1\", expected u32"},
      {[](auto& p) { targets(p)["codex"].as_object().erase("css"); }, "invalid theme JSON: missing field `css`"},
      {[](auto& p) { targets(p)["codex"].as_object()["options"] = {{"baseTheme", {{"contrast", "high"}}}}; },
       "invalid theme JSON: invalid type: string \"high\", expected a number"},
      {[](auto& p) { theme(p)["version"] = -1; }, "invalid theme JSON: version must be non-negative"},
      {[](auto& p) { p["format"] = "tintorel2"; }, "unsupported package format \"tintorel2\" (expected tintorel)"},
      {[](auto& p) { p["format"] = "x\"\\\n"; }, "unsupported package format \"x\\\"\\\\\\n\" (expected tintorel)"},
      {[](auto& p) { p["format"] = std::string("\0\x01\b\f\r\t\x1F\x7F\u0080\u009F\u00A0\u00E9", 16); },
       "unsupported package format \"\\u0000\\u0001\\b\\f\\r\\t\\u001f\\u007f\\u0080\\u009f\u00A0\u00E9\" (expected tintorel)"},
      {[](auto& p) {
         // Two rules broken at once: the format is judged first, so the error names "zip" and says
         // nothing of version 2.
         p["format"] = "zip";
         p["schemaVersion"] = 2;
       },
       "unsupported package format \"zip\" (expected tintorel)"},
      {[](auto& p) { p["schemaVersion"] = 2; }, "unsupported schemaVersion 2 (expected 1)"},
      {[](auto& p) { theme(p)["id"] = " ocean"; }, "invalid theme id:  ocean"},
      {[](auto& p) { theme(p)["id"] = "-ocean"; }, "invalid theme id: -ocean"},
      {[](auto& p) { theme(p)["displayName"] = " \u3000 "; }, "theme.displayName must be a non-empty string"},
      {[](auto& p) { p["targets"] = boost::json::object(); }, "theme package must support at least one app target"},
      {[](auto& p) { p["targets"] = {{"workbuddy", {{"css", "a{}"}}}, {"alpha", {{"css", "a{}"}}}}; },
       "theme package missing required target `codex` (found: alpha, workbuddy)"},
      {[](auto& p) { targets(p)["my app"] = {{"css", "a{}"}}; }, "invalid target app id: my app"},
      {[](auto& p) { targets(p)["codex"].as_object()["css"] = " \n\t"; }, "targets.codex.css must be non-empty"},
      {[](auto& p) {
         // The targets are checked one after another, id and css together. A pass over all css
         // texts before the ids would report the empty codex css here instead.
         targets(p)["a b"] = {{"css", "a{}"}};
         targets(p)["codex"].as_object()["css"] = "";
       },
       "invalid target app id: a b"},  // "a b" sorts before "codex"
  };
  for (const auto& c : cases) {
    // A fresh package for each row, so that no edit carries over into the next.
    auto package = minimal_package();
    c.edit(package);
    const auto file = parse_package_text(text_of(package));
    ASSERT_FALSE(file) << c.error;
    EXPECT_EQ(file.error(), c.error);
  }
}

TEST(ParsePackage, RefusesRepeatedRecordKeysButLetsMapsKeepTheLast) {
  // Written as text because a boost::json::object holds a key only once, so the repetition could
  // not be built with the fixture.
  const std::string repeated_format =
      R"({"format":"tintorel","format":"tintorel","schemaVersion":1,"theme":{"id":"a","displayName":"A","version":1},
          "targets":{"codex":{"css":"a{}"}}})";
  EXPECT_EQ(parse_package_text(repeated_format).error(), "invalid theme JSON: duplicate field `format`");

  const std::string repeated_css =
      R"({"format":"tintorel","schemaVersion":1,"theme":{"id":"a","displayName":"A","version":1},
          "targets":{"codex":{"css":"a{}","css":"b{}"}}})";
  EXPECT_EQ(parse_package_text(repeated_css).error(), "invalid theme JSON: duplicate field `css`");

  // Three repetitions that are allowed: "x" inside the free-form copy, the unknown key "z" inside
  // a target, and the target name "codex" itself. The targets are a map, so the second codex
  // replaces the first.
  const std::string repeated_target =
      R"({"format":"tintorel","schemaVersion":1,"theme":{"id":"a","displayName":"A","version":1,"copy":{"x":1,"x":2}},
          "targets":{"codex":{"css":"first{}","z":1,"z":2},"codex":{"css":"second{}"}}})";
  const auto file = parse_package_text(repeated_target);
  ASSERT_TRUE(file) << file.error();
  EXPECT_EQ(file->targets.at("codex").css, "second{}");

  EXPECT_EQ(parse_package_text("[]").error(), "invalid theme JSON: invalid type: sequence, expected struct ThemePackageFile");
  // Only the start of the message is compared, since more text may follow it.
  EXPECT_TRUE(parse_package_text(text_of(minimal_package()) + "x").error().starts_with("invalid theme JSON: trailing characters"));
}

TEST(ThemeVersion, ReadsNumbersAndVersionStrings) {
  struct {
    const char* json;
    // Holds either the number or the error text, so one comparison covers both outcomes of a row.
    Result<std::uint32_t> version;
  } cases[] = {
      {"0", 0u},
      {"4294967295", 4294967295u},
      {"4294967296", std::unexpected("version 4294967296 out of u32 range")},
      {"18446744073709551615", std::unexpected("version 18446744073709551615 out of u32 range")},
      {"-1", std::unexpected("version must be non-negative")},
      {R"("1.4.0")", 1u},
      {R"("v3")", 3u},
      {R"(" +12 ")", 12u},
      {R"("007")", 7u},
      {R"("-5")", 5u},
      {R"("4294967296")", std::unexpected("invalid theme version 4294967296")},
      {R"("beta")", std::unexpected("invalid theme version beta")},
      {R"("")", std::unexpected("invalid theme version ")},
      {"1.5", std::unexpected("invalid type: floating point `1.5`, expected a non-negative integer or version string")},
      {"null", std::unexpected("invalid type: null, expected a non-negative integer or version string")},
  };
  // Numbers must fit u32: 4294967295 passes and one more is refused. 18446744073709551615 fits
  // only an unsigned 64-bit integer, so it reaches the range check as another kind of JSON number
  // than 4294967296. Strings are read more loosely, down to their first number: "1.4.0" gives 1,
  // "v3" gives 3, and "-5" gives 5 although the number -1 is refused. A string too large for u32
  // gets the general "invalid theme version" text, not the range one.
  for (const auto& c : cases) EXPECT_EQ(read_theme_version(boost::json::parse(c.json)), c.version) << c.json;
}

}  // namespace
}  // namespace tintorel::package
