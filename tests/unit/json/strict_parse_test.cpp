/*
 * Tests the strict parser against Boost.JSON, then the typed field readers and the pretty printer.
 * parse_strict gives the value Boost gives or an error, while parse_strict_noting_duplicates
 * accepts repeated keys, lists them, and can set chosen strings aside. Strings set aside without
 * escapes are views into the caller's text, so that text must outlive them.
 */
#include "json/fields.hpp"
#include "json/pretty.hpp"
#include "json/strict_parse.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace tintorel::json {
namespace {

TEST(StrictParse, AcceptsDocumentsAsBoostReadsThem) {
  // The last document is the largest unsigned 64-bit integer; comparing with Boost's value shows
  // that it is not rounded to a floating point number.
  const char* cases[] = {
      R"({"a":1,"b":[true,null,"x"],"c":{"d":-2.5}})",
      "  \n\t[1,2]\r\n ",
      R"("\u00e9\ud83d\ude00")",
      R"({"a":{"x":1},"b":{"x":2}})",  // the same key in two objects is no duplicate
      "18446744073709551615",
  };
  for (const char* text : cases) {
    const auto parsed = parse_strict(text);
    ASSERT_TRUE(parsed) << text << ": " << parsed.error();
    EXPECT_EQ(*parsed, boost::json::parse(text)) << text;
  }
}

TEST(StrictParse, RefusesWhatBoostLetsThroughAndBadSyntax) {
  // Lines and columns count from 1. A duplicate is placed at the closing quote of the repeated
  // key, which in the first case is the tenth character. A number out of range is placed just
  // after its last digit, so 1e400, five characters long, gives column 6.
  struct {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"a":1,"a":2})", "duplicate field `a` at line 1 column 10"},
      {"{\"outer\":{\n\"k\":1,\"k\":2}}", "duplicate field `k` at line 2 column 9"},
      {"1e400", "number out of range at line 1 column 6"},
      {"[-1e400]", "number out of range at line 1 column 8"},
      {"{} {}", "trailing characters at line 1 column 4"},
      {"{}\n1", "trailing characters at line 2 column 1"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_strict(c.text);
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error(), c.error) << c.text;
  }
  // Only the refusal is checked, not its wording. The last text has a raw control byte inside a
  // string, which JSON allows only as an escape.
  for (const char* broken : {"", "{", "[1,]", "{\"a\" 1}", "nul", "\"\x01\""}) {
    EXPECT_FALSE(parse_strict(broken)) << broken;
  }
}

TEST(StrictParse, NotesDuplicatesWithTheirObjectAndKeepsTheLastValue) {
  const auto parsed = parse_strict_noting_duplicates(R"({"a":1,"a":{"b/~":[{"k":1,"k":2}]},"c":{"d":1,"d":3}})");
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed->document, boost::json::parse(R"({"a":{"b/~":[{"k":2}]},"c":{"d":3}})"));
  // Each pointer names the object that holds the repeated key, the empty one being the root. In a
  // pointer ~ is written ~0 and / is written ~1, so the key b/~ becomes b~1~0, and the final 0 is
  // the array index.
  const std::vector<DuplicateKey> expected = {{"", "a"}, {"/a/b~1~0/0", "k"}, {"/c", "d"}};
  EXPECT_EQ(parsed->duplicates, expected);
  EXPECT_EQ(parse_strict_noting_duplicates("{} {}").error(), "trailing characters at line 1 column 4");
}

TEST(StrictParse, KeepsLongStringsWhole) {
  // At 3 MiB, a string that was cut short, or passed on in parts without being joined, would show
  // as a difference.
  const std::string big(3 * 1024 * 1024, 'Q');
  const auto parsed = parse_strict("{\"image\":\"" + big + "\"}");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->at("image").as_string(), big);
}

TEST(StrictParse, SetsAsideTheStringsAskedForAsViewsOfTheText) {
  const std::string text = R"({"keep":"k","a":{"big":"AAAA","x/y":["one","t\u0077o"]},"big":"BB"})";
  std::vector<std::string> asked;
  // Asked once for each string value, in document order; true sets the string aside and false
  // keeps it in the document.
  const auto parsed = parse_strict_noting_duplicates(text, [&](std::string_view pointer) {
    asked.emplace_back(pointer);
    return pointer != "/keep";
  });
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(asked, (std::vector<std::string>{"/keep", "/a/big", "/a/x~1y/0", "/a/x~1y/1", "/big"}));
  // A string set aside leaves an empty one in its place, so arrays keep their length and objects
  // their keys.
  EXPECT_EQ(parsed->document, boost::json::parse(R"({"keep":"k","a":{"big":"","x/y":["",""]},"big":""})"));
  ASSERT_EQ(parsed->set_aside.size(), 4u);
  const std::vector<std::pair<std::string, std::string>> values = {
      {"/a/big", "AAAA"}, {"/a/x~1y/0", "one"}, {"/a/x~1y/1", "two"}, {"/big", "BB"}};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const AsideString& aside = parsed->set_aside[i];
    EXPECT_EQ(aside.pointer, values[i].first);
    EXPECT_EQ(aside.value(), values[i].second);
    // A string without escapes is not copied: it is seen where it stands in the text.
    const bool escaped = aside.pointer == "/a/x~1y/1";
    EXPECT_EQ(aside.decoded.has_value(), escaped) << aside.pointer;
    if (!escaped) {
      // Comparing addresses, not contents, proves that nothing was copied. The search finds the
      // right spot because AAAA, one and BB each occur once in the text.
      EXPECT_EQ(aside.in_text.data(), text.data() + text.find(values[i].second)) << aside.pointer;
    }
  }
}

TEST(Fields, ReadsTypedMembersWithTheReadersTexts) {
  const auto object = boost::json::parse(R"({"port":9335,"big":70000,"neg":-1,"frac":5.5,"name":"x","flag":true,"none":null})")
                          .as_object();
  EXPECT_EQ(field<std::uint16_t>(object, "port").value(), 9335);
  // A u16 holds 0 to 65535, so 70000 and -1 are integers with an invalid value, whereas 5.5 is
  // already of the wrong type.
  EXPECT_EQ(field<std::uint16_t>(object, "big").error(), "invalid value: integer `70000`, expected u16");
  EXPECT_EQ(field<std::uint16_t>(object, "neg").error(), "invalid value: integer `-1`, expected u16");
  EXPECT_EQ(field<std::uint16_t>(object, "frac").error(), "invalid type: floating point `5.5`, expected u16");
  EXPECT_EQ(field<std::uint16_t>(object, "name").error(), "invalid type: string \"x\", expected u16");
  EXPECT_EQ(field<std::string>(object, "missing").error(), "missing field `missing`");
  EXPECT_EQ(field<bool>(object, "flag").value(), true);
  // Null and absence both read as no value, but a value of the wrong type is still an error.
  EXPECT_EQ(optional_field<std::string>(object, "none").value(), std::nullopt);
  EXPECT_EQ(optional_field<std::string>(object, "missing").value(), std::nullopt);
  EXPECT_EQ(optional_field<std::string>(object, "name").value(), "x");
  EXPECT_EQ(optional_field<std::string>(object, "flag").error(), "invalid type: boolean `true`, expected a string");
}

TEST(Pretty, IndentsByTwoSpacesInMemberOrder) {
  const auto value = boost::json::parse(R"({"z":1,"a":[true,{}],"e":[],"s":"q\""})");
  // Empty arrays and objects stay on one line, and no newline follows the last brace.
  EXPECT_EQ(to_pretty(value), "{\n  \"z\": 1,\n  \"a\": [\n    true,\n    {}\n  ],\n  \"e\": [],\n  \"s\": \"q\\\"\"\n}");
}

}  // namespace
}  // namespace tintorel::json
