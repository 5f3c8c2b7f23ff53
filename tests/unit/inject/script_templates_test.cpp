/*
 * Checks the text that the script renderers build from a theme record: the record's JSON, its key,
 * and the apply, early and verify scripts. The sunset() record feeds each case, and where a script
 * must carry the record, the expected text comes from the same to_json and serialize calls, so the
 * slot has to hold exactly that JSON. render_apply_payload can fail and gives its error as text.
 */
#include "inject/script_templates.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tintorel::inject {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

ThemeRecord sunset() {
  // The quotes in the display name make each comparison with the whole record check escaping too:
  // a raw quote would end the JSON string early.
  ThemeRecord theme{.id = "sunset", .display_name = "Sunset \"Glow\"", .version = 3, .copy = {}};
  theme.copy = {.brand_title = "Sunset", .brand_subtitle = "", .signature = "", .tagline = "", .project_prefix = "",
                .project_label = "", .ribbon = "\u2726"};
  return theme;
}

TEST(ScriptTemplates, ThemeRecordJsonKeepsItsMemberOrder) {
  EXPECT_EQ(boost::json::serialize(to_json(sunset())),
            R"({"id":"sunset","displayName":"Sunset \"Glow\"","version":3,"copy":{"brandTitle":"Sunset",)"
            R"("brandSubtitle":"","signature":"","tagline":"","projectPrefix":"","projectLabel":"","ribbon":"✦"}})");
  // The key joins id and version with an @, so a new version of the same theme gets a different
  // key.
  EXPECT_EQ(theme_key(sunset()), "sunset@3");
}

TEST(ScriptTemplates, ApplyPayloadFillsEverySlotWithJson) {
  const auto payload = render_apply_payload(sunset(), "body { color: \"red\"; }\n",
                                            boost::json::parse(R"({"hero":"data:image/png;base64,AAAA"})").as_object());
  ASSERT_TRUE(payload) << payload.error();
  EXPECT_THAT(*payload, HasSubstr(R"("body { color: \"red\"; }\n")"));
  EXPECT_THAT(*payload, HasSubstr(R"({"hero":"data:image/png;base64,AAAA"})"));
  EXPECT_THAT(*payload, HasSubstr(boost::json::serialize(to_json(sunset()))));
  // Looking for the shared prefix, not for single slot names, catches whichever slot was left
  // unfilled.
  EXPECT_THAT(*payload, Not(HasSubstr("__OVELA_")));
}

TEST(ScriptTemplates, SlotNamesInsideTheStyleSheetAreNeverFilled) {
  // Filled in turn, a style sheet naming a later slot would get raw JSON spliced into
  // the middle of its string literal: script of the package's making in Codex's page.
  for (const char* css : {"a::after { content: \"__OVELA_THEME_JSON__\" }", "/* __OVELA_SOMETHING */"}) {
    // The whole render is refused, even when the marker only stands inside a CSS comment.
    const auto payload = render_apply_payload(sunset(), css, {});
    ASSERT_FALSE(payload) << css;
    EXPECT_EQ(payload.error(), "inject template placeholders were not fully substituted");
  }
}

TEST(ScriptTemplates, EarlyInjectAndVerifyCarryTheThemeKeyAndRecord) {
  const std::string early = render_early_inject(sunset(), "(() => 42)()");
  EXPECT_THAT(early, HasSubstr(R"("sunset@3")"));
  EXPECT_THAT(early, HasSubstr("(() => 42)();"));
  EXPECT_THAT(early, Not(HasSubstr("_SLOT__")));

  EXPECT_THAT(render_early_run(sunset()), HasSubstr(R"("sunset@3")"));

  const std::string verify = render_verify(sunset());
  EXPECT_THAT(verify, HasSubstr(boost::json::serialize(to_json(sunset()))));
  EXPECT_THAT(verify, Not(HasSubstr("_SLOT__")));
}

}  // namespace
}  // namespace tintorel::inject
