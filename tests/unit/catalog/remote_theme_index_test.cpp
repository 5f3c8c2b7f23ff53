/*
 * Checks how the list of themes offered by a server is read, and how it is kept in a cache on
 * disk. Reading is strict about the type of known keys but keeps the version as raw JSON and the
 * colours as plain strings; remote_version() and card_colors() make sense of those later. The
 * cache tests write entries and read them back, so writer and reader have to change together.
 */
#include "catalog/remote_theme_index.hpp"

#include <boost/json/parse.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tintorel::catalog {
namespace {

TEST(RemoteThemeIndex, ReadsEntriesIgnoringUnknownKeys) {
  // The repeated "tags" is let through because the key is unknown; a repeated "theme_id" is
  // refused in the next test. A null hero reads the same as a missing one, and times may be
  // negative.
  const auto entries = read_remote_index(R"(
    [{"theme_id":"ocean","display_name":"Ocean","version":"1.4.0","hero":null,"theme_url":"https://h/o",
      "created_at":-5,"tags":["a"],"tags":["b"]},
     {"theme_id":"sun","display_name":"Sun","theme_url":"https://h/s","hero":"https://h/s.png","updated_at":7}])");
  ASSERT_TRUE(entries) << entries.error();
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[0].version, boost::json::value("1.4.0"));
  EXPECT_EQ((*entries)[0].hero, std::nullopt);
  EXPECT_EQ((*entries)[0].created_at, -5);
  EXPECT_EQ((*entries)[1].hero, "https://h/s.png");
  EXPECT_EQ((*entries)[1].updated_at, 7);
}

TEST(RemoteThemeIndex, RefusesWhatIsNotAnArrayOfEntries) {
  // One bad entry refuses the whole list. The rows give just the start of the message, so a
  // position or other detail may follow.
  const struct {
    std::string body, error;
  } cases[] = {
      {R"({"themes":[]})", "invalid type: map, expected a sequence"},
      {R"([{"theme_id":"a","display_name":"A"}])", "missing field `theme_url`"},
      {R"([{"theme_id":"a","theme_id":"b","display_name":"A","theme_url":"u"}])", "duplicate field `theme_id`"},
      {R"([{"theme_id":7,"display_name":"A","theme_url":"u"}])", "invalid type: integer `7`, expected a string"},
      {R"([{"theme_id":"a","display_name":"A","theme_url":"u","created_at":1.5}])", "invalid type: floating point `1.5`"},
  };
  for (const auto& c : cases) {
    const auto read = read_remote_index(c.body);
    ASSERT_FALSE(read) << c.body;
    EXPECT_THAT(read.error(), ::testing::StartsWith(c.error)) << c.body;
  }
  // A web page sent in place of the list is an error, while an empty array with white space around
  // it is a valid list of no themes.
  EXPECT_FALSE(read_remote_index("<!doctype html>"));
  EXPECT_TRUE(read_remote_index(" \n[] "));
}

TEST(RemoteThemeIndex, CardColorsAreThreeColoursOrNone) {
  // The raw string needs its own delimiter, as the )" after rgb(1, 2, 3) would end a plain one.
  const auto entries = read_remote_index(R"json([
    {"theme_id":"a","display_name":"A","theme_url":"u","colors":["#0B1020","rgb(1, 2, 3)","hsl(200 50% 40% / .5)"]},
    {"theme_id":"b","display_name":"B","theme_url":"u","colors":["#0B1020","#fff"]},
    {"theme_id":"c","display_name":"C","theme_url":"u","colors":["#0B1020","#fff","red;background:url(http://h/x)"]},
    {"theme_id":"d","display_name":"D","theme_url":"u","colors":null},
    {"theme_id":"e","display_name":"E","theme_url":"u"}])json");
  ASSERT_TRUE(entries) << entries.error();
  EXPECT_THAT(card_colors((*entries)[0]), ::testing::ElementsAre("#0B1020", "rgb(1, 2, 3)", "hsl(200 50% 40% / .5)"));
  // These have, in turn, two colours, a third text that is more than a colour, null, and no key at
  // all.
  for (std::size_t i = 1; i < entries->size(); ++i) EXPECT_THAT(card_colors((*entries)[i]), ::testing::IsEmpty()) << i;
  // Reading keeps the two colours as they came: the rule of three belongs to card_colors() and
  // does not make the entry invalid.
  EXPECT_EQ((*entries)[1].colors, (std::vector<std::string>{"#0B1020", "#fff"}));

  // A wrong type, unlike a wrong number of colours, is an error of the whole list.
  const auto wrong = read_remote_index(R"([{"theme_id":"a","display_name":"A","theme_url":"u","colors":["#fff",7,"#000"]}])");
  ASSERT_FALSE(wrong);
  EXPECT_THAT(wrong.error(), ::testing::StartsWith("invalid type: integer `7`, expected a string"));
  EXPECT_FALSE(read_remote_index(R"([{"theme_id":"a","display_name":"A","theme_url":"u","colors":"#fff"}])"));
}

TEST(RemoteThemeIndex, RemoteVersionFromAnyValue) {
  // Whole numbers keep their low 32 bits: 4294967297 is 2^32 + 1 and gives 1, and 2^64 - 1 gives
  // 4294967295. Negative numbers, and those written with a point or exponent, give 0. Strings give
  // their leading number, after spaces or a v, so "1.4.0" is 1 and "beta" is 0.
  const struct {
    std::string json;
    std::uint32_t version;
  } cases[] = {
      {"7", 7},          {"4294967295", 4294967295u}, {"4294967297", 1},   {"18446744073709551615", 4294967295u},
      {"-1", 0},         {"3.0", 0},                  {"1e2", 0},          {"\"1.4.0\"", 1},
      {"\" 12 \"", 12},  {"\"v3\"", 3},               {"\"beta\"", 0},     {"true", 0},
      {"null", 0},       {"[1]", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(remote_version(boost::json::parse(c.json)), c.version) << c.json;
  EXPECT_EQ(remote_version(std::nullopt), 0u);
}

TEST(RemoteThemeIndex, TheDiskCacheKeepsAllEightKeysAndReadsBack) {
  const RemoteCatalogCache cache{
      .fetched_at = 1700000000,
      .entries = {{.theme_id = "ocean", .display_name = "Ocean", .version = boost::json::value(3), .hero = std::nullopt,
                   .theme_url = "https://h/o", .created_at = 1, .updated_at = std::nullopt}}};
  const std::string text = write_catalog_cache(cache);
  // The whole text is compared, so key order and indent count as well. Values that are not set are
  // written as null rather than left out.
  EXPECT_EQ(text,
            "{\n  \"fetchedAt\": 1700000000,\n  \"entries\": [\n    {\n      \"theme_id\": \"ocean\",\n"
            "      \"display_name\": \"Ocean\",\n      \"version\": 3,\n      \"hero\": null,\n"
            "      \"theme_url\": \"https://h/o\",\n      \"created_at\": 1,\n      \"updated_at\": null,\n"
            "      \"colors\": null\n    }\n  ]\n}");
  const auto read = read_catalog_cache(text);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->fetched_at, cache.fetched_at);
  EXPECT_EQ(read->entries, cache.entries);
  // The first entry has no colours, so a second round trip covers a list that is set.
  RemoteCatalogCache coloured = cache;
  coloured.entries[0].colors = std::vector<std::string>{"#111", "#222", "#333"};
  const auto coloured_read = read_catalog_cache(write_catalog_cache(coloured));
  ASSERT_TRUE(coloured_read) << coloured_read.error();
  EXPECT_EQ(coloured_read->entries, coloured.entries);
  // Without fetchedAt the cache is refused even though its list is valid, and so is an empty file.
  EXPECT_FALSE(read_catalog_cache(R"({"entries":[]})"));
  EXPECT_FALSE(read_catalog_cache(""));
}

}  // namespace
}  // namespace tintorel::catalog
