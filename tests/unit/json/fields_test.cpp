#include "json/fields.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <cstdint>

namespace tintorel::json {
namespace {

// A member's read tells an absent member from a wrong value by a flag, beside the
// reader's sentence that field gives.
TEST(Fields, AMembersErrorSaysWhetherItIsMissing) {
  const struct {
    const char* document;
    bool missing;
    const char* text;
  } cases[] = {
      {"{}", true, "missing field `cdpPort`"},
      {R"({"cdpPort":"x"})", false, "invalid type: string \"x\", expected u16"},
      {R"({"cdpPort":70000})", false, "invalid value: integer `70000`, expected u16"},
      {R"({"cdpPort":null})", false, "invalid type: null, expected u16"},
  };
  for (const auto& c : cases) {
    const auto object = boost::json::parse(c.document).as_object();
    const auto read = member<std::uint16_t>(object, "cdpPort");
    ASSERT_FALSE(read) << c.document;
    EXPECT_EQ(read.error().missing, c.missing) << c.document;
    EXPECT_EQ(read.error().text, c.text) << c.document;
    EXPECT_EQ(field<std::uint16_t>(object, "cdpPort").error(), c.text) << c.document;
  }
  EXPECT_EQ(member<std::uint16_t>(boost::json::parse(R"({"cdpPort":9222})").as_object(), "cdpPort"), 9222);
}

}  // namespace
}  // namespace tintorel::json
