/*
 * Runs the real program against the sample catalog, built and served by the project's Node
 * scripts. The server starts first on a port of the system's choosing; its log gives the address,
 * and the catalog is then built with that address in its links, into the folder already being
 * served. One test lists the themes, resolves their pictures and installs every package, the other
 * asks the server for paths outside its folder.
 */
#include "crypto/sha256.hpp"
#include "http/http_get.hpp"
#include "image_cache/picture_address.hpp"

#include "child_process.hpp"
#include "eventually.hpp"
#include "process.hpp"
#include "tintorel_binary.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace tintorel {
namespace {

using namespace std::chrono_literals;
using ::testing::StartsWith;
namespace fs = std::filesystem;

const fs::path scripts = fs::path(TINTOREL_SOURCE_DIR) / "scripts";

// The sample catalog built from catalog/ and served on 127.0.0.1 by the script the
// demo uses.
class SampleCatalogTest : public ::testing::Test {
 protected:
  // The order is fixed: the build needs base, which is known only once the server has printed its
  // port. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(served_on_a_port()) << testing::read_file(home / "server.log");
    const auto built = testing::run_process({"/usr/bin/env", "node", (scripts / "build-catalog.mjs").string(), "--tintorel",
                                             TINTOREL_BINARY, "--out", served.string(), "--base", base});
    ASSERT_EQ(built.exit_code, 0) << built.err;
  }

  // The server's address, from the line it prints once it listens.
  bool served_on_a_port() {
    const std::string marker = "on http://127.0.0.1:";
    return testing::eventually(
        [&] {
          const std::string log = testing::read_file(home / "server.log");
          const auto at = log.find(marker);
          // The log can be read while the line is still being written. Waiting for the line's end
          // avoids taking 4317 for a port that is really 43178.
          if (at == std::string::npos || log.find('\n', at) == std::string::npos) return false;
          base = "http://127.0.0.1:" + log.substr(at + marker.size(), log.find('\n', at) - at - marker.size());
          return true;
        },
        10s);
  }

  testing::TempDir home;
  testing::TintorelBinary tintorel{home};
  fs::path served = home / "served";
  // Port 0 lets the system pick a free one, so parallel runs do not collide. Declared after home,
  // the server is stopped before its folder is removed.
  testing::ChildProcess server{{"node", (scripts / "serve-catalog.mjs").string(), served.string(), "0"},
                               home / "server.log"};
  std::string base;
};

TEST_F(SampleCatalogTest, ListsEveryThemeWithItsPictureAndEveryPinnedPackageInstalls) {
  const auto listed = tintorel.run({"catalog", "--json"}, {{"TINTOREL_CATALOG_URL", base}});
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  const auto rows = boost::json::parse(listed.out).as_array();
  std::set<std::string> ids;
  for (const auto& row : rows) {
    ids.insert(std::string(row.at("id").as_string()));
    // A built-in theme shows its package's picture; the listing names a catalog theme's
    // picture, which its card resolves through the picture cache into an address the
    // window serves.
    std::string picture(row.at("previewImg").as_string());
    if (row.at("source") == "remote") {
      EXPECT_THAT(picture, StartsWith(base + "/themes/previews/")) << row;
      const auto resolved =
          tintorel.run({"invoke", "resolve_cached_image", boost::json::serialize(boost::json::object{{"url", picture}})});
      ASSERT_EQ(resolved.exit_code, 0) << resolved.err;
      // The digest is of the picture's address, not its bytes, and it names both the cached file
      // and the address the window uses.
      const std::string digest = crypto::sha256_hex(picture);
      EXPECT_EQ(boost::json::parse(resolved.out).as_string(), app::cached_picture_address(digest));
      // Every PNG file begins with the byte 0x89 and the letters PNG, so an error page saved as a
      // picture would fail here.
      EXPECT_TRUE(testing::read_file(tintorel.local_data() / "cache/preview-images" / digest).starts_with("\x89PNG"))
          << row;
    } else {
      EXPECT_THAT(picture, StartsWith("data:image/png;base64,")) << row;
    }
  }
  EXPECT_EQ(ids, (std::set<std::string>{"midnight-ink", "mint-morning", "paper-lantern", "phosphor", "sakura-dusk"}));

  const auto index = boost::json::parse(testing::read_file(served / "themes/index.json")).as_array();
  ASSERT_EQ(index.size(), 5u);
  for (const auto& entry : index) {
    const std::string url(entry.at("theme_url").as_string());
    const auto pin = url.find("#sha256=");
    ASSERT_NE(pin, std::string::npos) << url;
    // The part between the server's address and the pin, such as /themes/x.tintorel. Its leading
    // slash is dropped below, because joining an absolute path would discard the served folder.
    const std::string path = url.substr(base.size(), pin - base.size());
    // The marker "#sha256=" is 8 characters long, so the digest begins 8 past its start.
    EXPECT_EQ(crypto::sha256_hex(testing::read_file(served / path.substr(1))), url.substr(pin + 8)) << url;

    const auto downloaded = tintorel.run({"download", url});
    EXPECT_EQ(downloaded.exit_code, 0) << url << ": " << downloaded.err;
  }
  const auto library = boost::json::parse(tintorel.run({"list", "--json"}).out).as_array();
  std::size_t installed = 0;
  // Built-in themes are listed as well, so only the rows marked installed are counted.
  for (const auto& row : library) installed += row.at("source") == "installed" ? 1 : 0;
  EXPECT_EQ(installed, 5u) << library;
}

TEST_F(SampleCatalogTest, TheServerGivesNothingOutsideItsFolder) {
  // Placed beside the served folder, one level up, where the encoded paths below lead:
  // "/..%2fsecret.txt" decodes to "/../secret.txt".
  testing::write_file(home / "secret.txt", "secret");
  const struct {
    std::string path;
    int status;
  } cases[] = {
      {"/themes/index.json", 200},
      {"/..%2fsecret.txt", 404},
      {"/themes/..%2f..%2fsecret.txt", 404},
      {"/%2e%2e/secret.txt", 404},
      {"/themes", 404},
  };
  for (const auto& c : cases) {
    const auto response = http::get({.url = base + c.path, .timeout = 10s, .body_limit = 1 << 20});
    // A 404 is still a response; only a failed transfer is an error.
    ASSERT_TRUE(response) << c.path << ": " << response.error();
    EXPECT_EQ(response->status, c.status) << c.path;
    // This also rules out a 404 page that repeats the requested path, since the path contains the
    // word.
    EXPECT_EQ(response->body.find("secret"), std::string::npos) << c.path;
  }
}

}  // namespace
}  // namespace tintorel
