/*
 * Fetches the theme catalog from a scripted local server and checks what is cached, what is
 * refused and how the rows come out. The fixture keeps a temporary home with settings, built-in
 * themes and the disk cache, plus one memory cache that the tests share between their fetches.
 * Each test sets the server's answers, calls fetch with a time of its choosing, then looks at the
 * rows or the error, the number of requests and the cache file. Since the time is an argument,
 * caches grow old without any waiting.
 */
#include "catalog/remote_theme_index.hpp"
#include "log_capture.hpp"
#include "package_builder.hpp"
#include "run_task.hpp"
#include "scripted_server.hpp"
#include "temp_dir.hpp"
#include "theme_catalog/remote_catalog.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tintorel::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// Every test starts with empty caches and one theme, forest, built in at version 2 and offered by
// the catalog at version 3.
class RemoteCatalogTest : public ::testing::Test {
 protected:
  RemoteCatalogTest() {
    write_file(builtin / "forest.tintorel", package_text("forest", 2, "Forest"));
    serve_index(R"([{"theme_id":"forest","display_name":"Forest","version":3,"theme_url":"https://h/forest.tintorel"}])");
  }

  // Replaces what the index address answers, so a test can call it again between two fetches.
  void serve_index(std::string body) { server.route("/themes/index.json", Route{.body = std::move(body)}); }

  // Taking the memory cache as an argument lets a test pass an empty one and so act as a restarted
  // program that has only the disk cache left.
  Result<std::vector<app::ThemeMetadata>> fetch(bool force, Clock::time_point now, app::CatalogMemoryCache& cache) {
    const app::CatalogLibrary library{paths, settings, builtin, summaries};
    const app::CatalogIndexRequest request{.url = url, .force = force, .now = now};
    return run_task(runtime, app::fetch_remote_catalog(runtime, library, cache, request));
  }
  Result<std::vector<app::ThemeMetadata>> fetch(bool force, Clock::time_point now) { return fetch(force, now, memory); }

  std::filesystem::path cache_file() const { return home / "local-data/cache/remote-theme-index.json"; }

  // The order of these members matters: paths needs home, settings needs paths, and url needs the
  // running server. The constructor's body runs after all of them.
  TempDir home;
  app::AppPaths paths = app::AppPaths::inside(home.path());
  app::SettingsStore settings{paths};
  app::SummaryCache summaries;
  std::filesystem::path builtin = home / "builtin";
  ScriptedServer server;
  std::string url = server.url("/themes/index.json");
  app::CatalogMemoryCache memory;
  Runtime runtime;
  // One fixed starting point, so the ages of the caches are exact differences however long the
  // test takes.
  Clock::time_point start = Clock::now();
};

TEST_F(RemoteCatalogTest, EachCacheServesForTwoMinutesAndAForcedFetchAlwaysAsks) {
  ASSERT_TRUE(fetch(false, start));
  EXPECT_EQ(server.requests(), 1);
  ASSERT_TRUE(fetch(false, start + 60s));
  EXPECT_EQ(server.requests(), 1) << "memory cache";
  // 130 seconds after the first fetch both caches are past their 120, so the server is asked and
  // the two minutes begin again from here.
  ASSERT_TRUE(fetch(false, start + 130s));
  EXPECT_EQ(server.requests(), 2) << "both caches stale";

  // A new process within two minutes of that fetch reads the disk cache into memory.
  app::CatalogMemoryCache restarted;
  // Only 70 seconds after the fetch at 130, so the disk cache still serves, and its one entry must
  // now be in the new memory cache as well.
  ASSERT_TRUE(fetch(false, start + 200s, restarted));
  EXPECT_EQ(server.requests(), 2) << "disk cache";
  ASSERT_NE(restarted.get(), nullptr);
  EXPECT_EQ(restarted.get()->entries.size(), 1u);

  // The caches are 71 seconds old and would still serve; force passes them by and the answer
  // renews the disk cache at 201.
  ASSERT_TRUE(fetch(true, start + 201s));
  EXPECT_EQ(server.requests(), 3) << "forced";
  app::CatalogMemoryCache later;
  // 125 seconds after the forced fetch. With an empty memory cache only the age of the disk cache
  // counts, and it is over the limit.
  ASSERT_TRUE(fetch(false, start + 201s + 125s, later));
  EXPECT_EQ(server.requests(), 4) << "disk cache stale";
}

TEST_F(RemoteCatalogTest, ACorruptDiskCacheIsIgnoredAndRewritten) {
  // JSON cut off in the middle, as an interrupted write could leave it.
  write_file(cache_file(), R"({"fetchedAt": 1, "entries": [)");
  LogCapture log("debug");
  ASSERT_TRUE(fetch(false, start));
  EXPECT_EQ(server.requests(), 1);
  EXPECT_THAT(log.text(), HasSubstr("remote catalog disk cache unreadable; ignoring"));
  // Read back with the program's own reader, which shows that the bad file was replaced and not
  // just skipped.
  const auto rewritten = catalog::read_catalog_cache(read_file(cache_file()));
  ASSERT_TRUE(rewritten) << rewritten.error();
  EXPECT_EQ(rewritten->entries.size(), 1u);
  EXPECT_THAT(read_file(cache_file()), HasSubstr("\n  \"entries\": [\n    {\n      \"theme_id\": \"forest\""));
  // A field the catalog did not give is written as null, not left out.
  EXPECT_THAT(read_file(cache_file()), HasSubstr("\"created_at\": null"));
}

TEST_F(RemoteCatalogTest, AFailedFetchIsReportedEvenWithAStaleCache) {
  // Fills both caches first. The fetches below come 500 seconds later, when the caches are stale,
  // so each one has to ask the server.
  ASSERT_TRUE(fetch(false, start));
  const std::string cached = read_file(cache_file());
  // 341 characters, longer than the 200 an error quotes. The quote is the 27 characters of opening
  // tags followed by 173 of the x's.
  const std::string html = "<!doctype html><html><body>" + std::string(300, 'x') + "</body></html>";
  server.route("/object.json", Route{.body = R"({"themes": []})"});
  server.route("/page.json", Route{.headers = {{"Content-Type", "text/html"}}, .body = html});
  server.route("/entry.json", Route{.body = R"([{"theme_id":"a","display_name":"A"}])"});
  // Announces 50 bytes but sends one, so the transfer ends short and fails while the body is read,
  // before any parsing.
  server.route("/cut.json", Route{.body = "[", .announced_length = 50});
  const struct {
    std::string target, error;
  } cases[] = {
      {"/gone.json", fmt::format("theme catalog HTTP 404 Not Found: {} body=no such file", server.url("/gone.json"))},
      {"/object.json", R"(invalid theme catalog JSON: invalid type: map, expected a sequence; body starts with: {"themes": []})"},
      {"/page.json", "invalid theme catalog JSON: "},
      {"/entry.json", "invalid theme catalog JSON: missing field `theme_url`; body starts with: "},
      {"/cut.json", "failed to read theme catalog body: "},
  };
  for (const auto& c : cases) {
    url = server.url(c.target);
    const auto failed = fetch(false, start + 500s);
    ASSERT_FALSE(failed) << c.target;
    // Only the beginning is compared, as some of the messages go on with a quoted body or further
    // detail.
    EXPECT_THAT(failed.error(), StartsWith(c.error)) << c.target;
  }
  url = server.url("/page.json");
  const auto page = fetch(false, start + 500s);
  ASSERT_FALSE(page);
  EXPECT_THAT(page.error(), ::testing::EndsWith("body starts with: " + html.substr(0, 200)));
  // None of the failures may touch the disk cache; the file has to be the same to the byte.
  EXPECT_EQ(read_file(cache_file()), cached);
}

TEST_F(RemoteCatalogTest, AnEndlessIndexIsStoppedJustPastFourMebibytes) {
  server.route("/themes/index.json", Route{.body = "[", .endless = true});
  const auto failed = fetch(false, start);
  ASSERT_FALSE(failed);
  EXPECT_THAT(failed.error(), StartsWith("theme catalog is too large ("));
  EXPECT_THAT(failed.error(), ::testing::EndsWith(" bytes, max 4194304)"));
  // The client stops on the chunk that passes the limit. The server writes on into the
  // socket's buffers (several MiB on loopback) before it sees the connection close, so
  // its count only shows that the transfer ended instead of reading on.
  const auto received = std::stoull(failed.error().substr(std::string("theme catalog is too large (").size()));
  // The count comes from the error text; stoull stops at the space after the digits. It must lie
  // above the limit of 4194304 but at most 1 MiB past it, so no higher than 5242880.
  EXPECT_GT(received, app::max_catalog_index_bytes);
  EXPECT_LE(received, app::max_catalog_index_bytes + 1024 * 1024);
  EXPECT_LT(server.endless_bytes_sent(), 16 * app::max_catalog_index_bytes);
  // A refused index must not be cached, or later fetches would read it from disk.
  EXPECT_FALSE(std::filesystem::exists(cache_file()));
}

TEST_F(RemoteCatalogTest, AnIndexMayListTwoThousandEntriesAndNoMore) {
  const auto index_of = [](int count) {
    std::string body = "[";
    for (int i = 0; i < count; ++i) {
      // Doubled braces stand for single ones in fmt. The first entry gets no comma in front, so
      // two entries give [{...t0...},{...t1...}].
      body += fmt::format(R"({}{{"theme_id":"t{}","display_name":"T","theme_url":"https://h/t"}})", i ? "," : "", i);
    }
    return body + "]";
  };
  serve_index(index_of(2000));
  // Both fetches happen at the same moment; without force the second could be answered from the
  // cache of the first and never see the 2001 entries.
  const auto listed = fetch(true, start);
  ASSERT_TRUE(listed) << listed.error();
  EXPECT_EQ(listed->size(), 2000u);

  serve_index(index_of(2001));
  const auto refused = fetch(true, start);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "theme catalog has too many entries (2001, max 2000)");
  // The memory cache must be empty after the refusal, although the accepted fetch before it was
  // given the same one.
  EXPECT_EQ(memory.get(), nullptr);
}

// Ocean and zephyr are installed, forest is built in, and sunset and aurora are only in the
// catalog. The entries also carry odd values on purpose: versions as text, as 3.0 or absent, an
// empty name, a picture address with spaces around it, and unknown fields.
TEST_F(RemoteCatalogTest, RowsMergeTheLibraryAndTheCatalogSortedByName) {
  write_file(home / "local-data/themes/ocean-2.tintorel", package_text("ocean", 2, "Ocean"));
  write_file(home / "local-data/themes/zephyr-4.tintorel", package_text("zephyr", 4, "Zephyr"));
  ASSERT_TRUE(settings.save(app::AppSettings{.applied_theme_id = "sunset"}));
  serve_index(fmt::format(R"([
    {{"theme_id":"sunset","display_name":"sunset","version":"1.4.0","hero":" {} ","theme_url":"https://h/s.tintorel"}},
    {{"theme_id":"ocean","display_name":"","hero":"https://h/o.png","theme_url":"https://h/o.tintorel","extra":{{"x":1,"x":2}}}},
    {{"theme_id":"forest","display_name":"Forest Deep","version":3,"theme_url":"https://h/f.tintorel","created_at":5}},
    {{"theme_id":"aurora","display_name":"Aurora","version":3.0,"hero":"","theme_url":"https://h/a.tintorel"}},
    {{"theme_id":"zephyr","display_name":"Zephyr","version":4,"theme_url":"https://h/z.tintorel"}}
  ])",
                          server.url("/sunset.gif")));
  const auto rows = fetch(false, start);
  ASSERT_TRUE(rows) << rows.error();
  const auto listed = app::to_json(*rows);
  // Rows are looked up by position, so the order is checked too: Aurora, Forest Deep, Ocean,
  // sunset, Zephyr. The small s sorting before Z shows that case is ignored; by plain character
  // codes sunset would come last.
  const auto row = [&](std::size_t i) { return listed.as_array().at(i).as_object(); };
  ASSERT_EQ(listed.as_array().size(), 5u);

  EXPECT_EQ(row(0).at("id"), "aurora");
  EXPECT_EQ(row(0).at("source"), "remote");
  EXPECT_EQ(row(0).at("location"), "");
  EXPECT_TRUE(row(0).at("previewImg").is_null());
  // The catalog's 3.0 is not a whole-number literal and counts as 0, the same as no version.
  EXPECT_EQ(row(0).at("remoteVersion"), 0);
  EXPECT_TRUE(row(0).at("version").is_null());
  EXPECT_EQ(row(0).at("isApplied"), false);

  EXPECT_EQ(row(1).at("id"), "forest");
  // The catalog's name replaces the package's "Forest", while location, version and picture still
  // come from the package.
  EXPECT_EQ(row(1).at("name"), "Forest Deep");
  EXPECT_EQ(row(1).at("source"), "builtin");
  EXPECT_EQ(row(1).at("location"), boost::json::value((builtin / "forest.tintorel").string()));
  EXPECT_EQ(row(1).at("version"), 2);
  EXPECT_EQ(row(1).at("remoteVersion"), 3);
  EXPECT_EQ(row(1).at("updateAvailable"), true);
  EXPECT_THAT(std::string(row(1).at("previewImg").as_string()), StartsWith("data:image/png;base64,"));
  EXPECT_EQ(row(1).at("themeUrl"), "https://h/f.tintorel");

  EXPECT_EQ(row(2).at("id"), "ocean");
  // The catalog's name is empty here, so the library's is kept.
  EXPECT_EQ(row(2).at("name"), "Ocean");
  EXPECT_EQ(row(2).at("source"), "installed");
  EXPECT_EQ(row(2).at("remoteVersion"), 0);
  EXPECT_EQ(row(2).at("updateAvailable"), false);
  EXPECT_EQ(row(2).at("previewColors").as_array().size(), 3u);

  EXPECT_EQ(row(3).at("id"), "sunset");
  // A theme can be marked as applied though it is not in the library; the id in the settings is
  // enough.
  EXPECT_EQ(row(3).at("isApplied"), true);
  // From the text "1.4.0" only the leading 1 is taken.
  EXPECT_EQ(row(3).at("remoteVersion"), 1);
  // The address is passed on as the catalog gives it, spaces included, and listing does not
  // request it.
  EXPECT_EQ(row(3).at("previewImg"), boost::json::value(" " + server.url("/sunset.gif") + " "));
  EXPECT_EQ(server.requests("/sunset.gif"), 0);

  // The catalog's version equals the installed one: nothing to update.
  EXPECT_EQ(row(4).at("id"), "zephyr");
  EXPECT_EQ(row(4).at("version"), 4);
  EXPECT_EQ(row(4).at("remoteVersion"), 4);
  EXPECT_EQ(row(4).at("updateAvailable"), false);
}

TEST_F(RemoteCatalogTest, TheListingLeavesEveryPictureToItsCard) {
  // A server of its own, so that its count covers pictures alone and not the request for the
  // index.
  ScriptedServer pictures;
  std::string body = "[";
  for (int i = 0; i < 40; ++i) {
    pictures.route(fmt::format("/p{}.gif", i), Route{.body = "GIF89a"});
    // The two-digit names keep the rows in numeric order: T07 is at index 7, whereas unpadded T10
    // would sort before T2.
    body += fmt::format(R"({}{{"theme_id":"t{}","display_name":"T{:02}","hero":"{}","theme_url":"https://h/t"}})",
                        i ? "," : "", i, i, pictures.url(fmt::format("/p{}.gif", i)));
  }
  serve_index(body + "]");
  const auto rows = fetch(false, start);
  ASSERT_TRUE(rows) << rows.error();
  ASSERT_EQ(rows->size(), 40u);
  EXPECT_EQ((*rows)[7].preview_img->str(), pictures.url("/p7.gif"));
  EXPECT_EQ(pictures.requests(), 0);
}

TEST_F(RemoteCatalogTest, ACatalogOverHttpsFollowsItsRedirect) {
  TempDir folder;
  const auto certificates = TestCertificates::make(folder.path());
  ScriptedServer secure(certificates);
  secure.redirect("/themes/index.json", "/v2/index.json");
  secure.route("/v2/index.json", Route{.body = R"([{"theme_id":"a","display_name":"A","theme_url":"https://h/a"}])"});
  url = secure.url("/themes/index.json");
  ::setenv("CURL_CA_BUNDLE", certificates.ca_file.c_str(), 1);
  // The certificate variable belongs to the whole process, so it is set just for this call and
  // cleared before the ASSERTs, which could otherwise leave the test early with it still set.
  const auto rows = fetch(false, start);
  ::unsetenv("CURL_CA_BUNDLE");
  ASSERT_TRUE(rows) << rows.error();
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ(secure.requests("/v2/index.json"), 1);
}

}  // namespace
}  // namespace tintorel::testing
