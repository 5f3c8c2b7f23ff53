/*
 * Runs the program against a temporary home and a scripted HTTP server, and checks how the catalog
 * command merges the server's index with the local packages and how download installs one. The
 * fixture puts one package in the resource folder and serves the index and a second package, and
 * env() points a run at both. Runs share state through the home, so a later run sees an earlier
 * one's download and cached index.
 */
#include "package_builder.hpp"
#include "scripted_server.hpp"
#include "tintorel_binary.hpp"

#include <boost/json/parse.hpp>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tintorel::testing {
namespace {

using ::testing::HasSubstr;

class CatalogCliTest : public ::testing::Test {
 protected:
  CatalogCliTest() {
    write_file(resources / "themes/forest.tintorel", package_text("forest", 2, "Forest"));
    server.route("/ocean.tintorel", Route{.body = package_text("ocean", 3, "Ocean")});
    server.route("/themes/index.json",
                 Route{.body = fmt::format(R"([{{"theme_id":"ocean","display_name":"Ocean","version":3,"theme_url":"{}"}},
                                              {{"theme_id":"forest","display_name":"Forest","version":4,"theme_url":"{}"}}])",
                                           server.url("/ocean.tintorel"), server.url("/forest.tintorel"))});
  }

  std::map<std::string, std::string> env() const {
    return {{"TINTOREL_RESOURCE_DIR", resources.string()}, {"TINTOREL_CATALOG_URL", server.url("/")}};
  }

  // Declared first because tintorel and resources are built from it.
  TempDir home;
  TintorelBinary tintorel{home};
  std::filesystem::path resources = home / "resources";
  ScriptedServer server;
};

TEST_F(CatalogCliTest, CatalogPrintsTheMergedRowsAndDownloadInstallsOne) {
  const auto table = tintorel.run_on_terminal({"catalog"}, env());
  ASSERT_EQ(table.exit_code, 0) << table.out;
  // Forest is on disk as 2 and in the catalog as 4, so UPDATE says yes; ocean has no local copy,
  // so its VERSION stays blank. The terminal turns each newline into a carriage return and a
  // newline.
  EXPECT_THAT(table.out, HasSubstr("ID      NAME    VERSION  CATALOG  SOURCE    UPDATE  APPLIED\r\n"
                                   "forest  Forest  2        4        built-in  yes\r\n"
                                   "ocean   Ocean            3        remote\r\n"));

  const auto downloaded = tintorel.run({"download", server.url("/ocean.tintorel")}, env());
  ASSERT_EQ(downloaded.exit_code, 0) << downloaded.err;
  EXPECT_EQ(boost::json::parse(downloaded.out).at("location"),
            boost::json::value((tintorel.local_data() / "themes/ocean-3.tintorel").string()));

  // Within two minutes the cache answers; --force asks the server again.
  const auto cached = tintorel.run({"catalog"}, env());
  ASSERT_EQ(cached.exit_code, 0) << cached.err;
  // Off the terminal the rows come as JSON, with forest first although the index lists ocean
  // first, so rows[1] is ocean.
  const auto rows = boost::json::parse(cached.out).as_array();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].at("source"), "installed");
  EXPECT_EQ(server.requests("/themes/index.json"), 1);
  ASSERT_EQ(tintorel.run({"catalog", "--force"}, env()).exit_code, 0);
  EXPECT_EQ(server.requests("/themes/index.json"), 2);
}

TEST_F(CatalogCliTest, FailuresAndBadUsage) {
  const auto failed = tintorel.run({"download", "ftp://127.0.0.1/a.tintorel"}, env());
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_THAT(failed.err, HasSubstr("unsupported theme_url scheme: ftp://127.0.0.1/a.tintorel"));
  EXPECT_EQ(tintorel.run({"download"}, env()).exit_code, 2);
  EXPECT_EQ(tintorel.run({"catalog", "--later"}, env()).exit_code, 2);
  // The home is new for this test, so no cached index can answer in place of the 404.
  const auto missing = tintorel.run({"catalog"}, {{"TINTOREL_CATALOG_URL", server.url("/nowhere")}});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_THAT(missing.err, HasSubstr("theme catalog HTTP 404 Not Found: " + server.url("/nowhere/themes/index.json")));
}

}  // namespace
}  // namespace tintorel::testing
