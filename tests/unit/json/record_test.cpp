/*
 * Exercises reading JSON into structs by table: a Schema gives a struct's name and its Fields, and
 * record<schema> fills the members or returns the first error as text. Item and Shelf are nested
 * so that records are read inside an optional, a map and a sequence. Repeated keys are collected
 * while parsing and judged only later by record, which uses the Place it is given to tell which
 * object they belong to.
 */
#include "json/record.hpp"

#include "result.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace tintorel::json {
namespace {

struct Item {
  std::string name;
  std::optional<std::uint32_t> size;
  std::vector<std::string> tags;
};
// An optional field may be absent or null. An omittable one may only be absent: a null under tags
// is an error, as the cases below show.
constexpr Field<Item> item_fields[] = {
    required<&Item::name>("name"),
    optional<&Item::size>("size"),
    omittable<&Item::tags, sequence<take<std::string>>>("tags"),
};
// The name given here appears in type errors, such as "expected struct Item".
constexpr Schema<Item> item_schema{"struct Item", item_fields};

struct Shelf {
  std::optional<Item> first;
  std::map<std::string, Item> items;
  std::vector<Item> list;
  // A Boost string, so that reading can take over the document's own string instead of copying it.
  boost::json::string blob;
};
constexpr Field<Shelf> shelf_fields[] = {
    optional<&Shelf::first, record<item_schema>>("first"),
    required<&Shelf::items, map<record<item_schema>>>("items"),
    omittable<&Shelf::list, sequence<record<item_schema>>>("list"),
    optional<&Shelf::blob>("blob"),
};
constexpr Schema<Shelf> shelf_schema{"struct Shelf", shelf_fields};

// Reads `text` the way a format with maps and records does: repeated keys noted.
Result<Shelf> read_shelf(std::string_view text) {
  // Parsing must not refuse repeated keys here, because whether one is an error depends on the
  // schema: it is inside a record, but not in a map.
  auto parsed = parse_strict_noting_duplicates(text);
  if (!parsed) return std::unexpected(parsed.error());
  const RepeatedKeys repeated(std::move(parsed->duplicates));
  return record<shelf_schema>(parsed->document, Place(repeated));
}

TEST(Record, ReadsEachFieldByItsPresenceInTableOrder) {
  // Where a document has two faults, the field that stands earlier in the table is reported: with
  // 1 as the name in first and an empty item b, the error is about the integer 1, not about the
  // missing name.
  struct {
    const char* json;
    const char* error;
  } cases[] = {
      {"[]", "invalid type: sequence, expected struct Shelf"},
      {"{}", "missing field `items`"},
      {R"({"items":null})", "invalid type: null, expected a map"},
      {R"({"items":{"a":{"size":1}}})", "missing field `name`"},
      {R"({"items":{"a":{"name":"x","size":null,"tags":null}}})", "invalid type: null, expected a sequence"},
      {R"({"items":{"a":{"name":"x","size":-1}}})", "invalid value: integer `-1`, expected u32"},
      {R"({"items":{"a":{"name":"x","tags":["t",2]}}})", "invalid type: integer `2`, expected a string"},
      {R"({"first":null,"items":{},"list":[{"name":"x"},7]})", "invalid type: integer `7`, expected struct Item"},
      {R"({"first":{"name":1},"items":{"b":{}}})", "invalid type: integer `1`, expected a string"},
      {R"({"items":{},"blob":5})", "invalid type: integer `5`, expected a string"},
  };
  for (const auto& c : cases) {
    const auto shelf = read_shelf(c.json);
    ASSERT_FALSE(shelf) << c.json;
    EXPECT_EQ(shelf.error(), c.error) << c.json;
  }

  // Not const, because reading moves the blob out of it. The unknown key x is ignored.
  auto document = boost::json::parse(
      R"({"first":{"name":"f","tags":["t"]},"items":{"b":{"name":"B"},"a":{"name":"A","size":2}},"blob":"QUJD","x":1})");
  const auto shelf = record<shelf_schema>(document, Place());
  ASSERT_TRUE(shelf) << shelf.error();
  EXPECT_EQ(shelf->first->tags, std::vector<std::string>{"t"});
  EXPECT_FALSE(shelf->first->size);
  ASSERT_EQ(shelf->items.size(), 2u);
  // The document has b before a; std::map orders by key, so a comes first.
  EXPECT_EQ(shelf->items.begin()->first, "a");
  EXPECT_EQ(shelf->items.at("a").size, 2u);
  EXPECT_TRUE(shelf->list.empty());
  EXPECT_EQ(shelf->blob, "QUJD");
  EXPECT_EQ(document.at("blob").as_string(), "");  // taken over, not copied
}

// A record's own keys may not repeat; a map's keys and unknown keys may, the last
// value counting. Each object is told apart by its place, also under escaped keys
// and inside arrays.
TEST(Record, RefusesKeysRepeatedInsideARecordOnly) {
  struct {
    const char* json;
    const char* error;  // empty: read
  } cases[] = {
      {R"({"items":{},"items":{}})", "duplicate field `items`"},
      {R"({"items":{"a/b~":{"name":"x","name":"y"}}})", "duplicate field `name`"},
      {R"({"items":{},"list":[{"name":"x"},{"name":"y","name":"z"}]})", "duplicate field `name`"},
      {R"({"items":{"a":{"name":"x","other":1,"other":2}}})", ""},
      {R"({"items":{"a":{"name":"x"}},"x":{"name":1,"name":2}})", ""},
      {R"({"items":{"a":{"name":"x"},"a":{"name":"y"}}})", ""},
  };
  for (const auto& c : cases) {
    const auto shelf = read_shelf(c.json);
    EXPECT_EQ(shelf ? "" : shelf.error(), c.error) << c.json;
  }
  EXPECT_EQ(read_shelf(R"({"items":{"a":{"name":"x"},"a":{"name":"y"}}})")->items.at("a").name, "y");
}

}  // namespace
}  // namespace tintorel::json
