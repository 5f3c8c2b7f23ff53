/*
 * Downloads theme packages from a scripted local server and checks what ends up in the user's
 * library. Most of the tests call the download directly with a URL; the last goes through the
 * command bridge with a catalog entry in memory. A refused package must give an exact error and
 * leave the library folder as it was, so the tests compare both the message and the file names.
 * The server's request counts show whether a refusal came before or after anything was fetched.
 */
#include "commands/command_bridge.hpp"
#include "crypto/sha256.hpp"
#include "log_capture.hpp"
#include "package/load_package_file.hpp"
#include "package_builder.hpp"
#include "recording_shell.hpp"
#include "run_task.hpp"
#include "scripted_server.hpp"
#include "temp_dir.hpp"
#include "theme_catalog/catalog_memory_cache.hpp"
#include "theme_catalog/download_theme.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tintorel::testing {
namespace {

using ::testing::HasSubstr;

class DownloadThemeTest : public ::testing::Test {
 protected:
  // `package` is declared last, but the constructor body runs after all members are set, so its
  // text is ready here.
  DownloadThemeTest() { server.route("/ocean.tintorel", Route{.body = package}); }

  Result<app::ThemeMetadata> download(std::string url) {
    return run_task(runtime, app::download_theme(runtime, paths, summaries, std::move(url)));
  }
  // A missing folder counts as empty, since directory_iterator would throw on it. Names come in no
  // fixed order, which is fine for the lists of at most one name compared here.
  std::vector<std::string> installed_files() const {
    std::vector<std::string> names;
    if (!std::filesystem::exists(user)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(user)) names.push_back(entry.path().filename().string());
    return names;
  }

  TempDir home;
  app::AppPaths paths = app::AppPaths::inside(home.path());
  // Spelled out instead of taken from `paths`, so the tests also pin down where packages are
  // stored.
  std::filesystem::path user = home / "local-data/themes";
  app::SummaryCache summaries;
  ScriptedServer server;
  Runtime runtime;
  std::string package = package_text("ocean", 3, "Ocean");
};

TEST_F(DownloadThemeTest, InstallsTheDownloadedPackageIntoTheLibrary) {
  LogCapture log("info");
  // The spaces around the URL must be dropped before it is used. Id "ocean" and version 3 then
  // give the file name ocean-3.tintorel.
  const auto row = download("  " + server.url("/ocean.tintorel") + " ");
  ASSERT_TRUE(row) << row.error();
  EXPECT_EQ(row->id, "ocean");
  EXPECT_EQ(row->location, (user / "ocean-3.tintorel").string());
  EXPECT_EQ(read_file(user / "ocean-3.tintorel"), package);
  EXPECT_THAT(log.text(), HasSubstr("downloading theme package"));
  EXPECT_THAT(log.text(), HasSubstr("theme downloaded into library"));
}

TEST_F(DownloadThemeTest, APinnedDigestMustMatchTheBody) {
  const std::string digest = crypto::sha256_hex(package);
  const std::string other = crypto::sha256_hex("something else");

  // The pin follows the # of the URL. It can be checked only once the body is here, so this
  // refusal comes after a full download.
  const auto refused = download(server.url("/ocean.tintorel") + "#sha256=" + other);
  EXPECT_EQ(refused, std::unexpected(fmt::format("theme package digest mismatch: theme_url pins sha256 {} but the "
                                                 "download has sha256 {}; nothing was installed",
                                                 other, digest)));
  EXPECT_TRUE(installed_files().empty());

  std::string upper = digest;
  // Hex digits in a pin count the same in either case. The lambda takes unsigned char because
  // toupper is undefined for negative values.
  std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return std::toupper(c); });
  const auto row = download(server.url("/ocean.tintorel") + "#sha256=" + upper);
  ASSERT_TRUE(row) << row.error();
  EXPECT_EQ(installed_files(), std::vector<std::string>{"ocean-3.tintorel"});
  // Both calls reached the server, the refused one too.
  EXPECT_EQ(server.requests("/ocean.tintorel"), 2);
}

TEST_F(DownloadThemeTest, RefusalsBeforeAnyRequest) {
  const struct {
    std::string url, error;
  } cases[] = {
      {"  ", "theme_url is empty"},
      {"ftp://127.0.0.1/ocean.tintorel", "unsupported theme_url scheme: ftp://127.0.0.1/ocean.tintorel"},
      {"HTTP://127.0.0.1/ocean.tintorel", "unsupported theme_url scheme: HTTP://127.0.0.1/ocean.tintorel"},
      {server.url("/ocean.tintorel") + "#sha256=abc", "theme_url pins a SHA-256 that is not 64 hexadecimal digits: abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(download(c.url), std::unexpected(c.error)) << c.url;
  EXPECT_EQ(server.requests(), 0);
}

TEST_F(DownloadThemeTest, BadAnswersInstallNothing) {
  // The bracket and the quote are bytes 0 and 1, so the first byte that is not UTF-8 is byte 2, as
  // the error says.
  server.route("/latin1.tintorel", Route{.body = "[\"\xE9t\xE9\"]"});
  server.route("/other.tintorel", Route{.body = R"({"format":"other"})"});
  // One byte is sent and then nothing more, so the refusal has to come from the announced length
  // of 40,000,000.
  server.route("/announced.tintorel", Route{.body = "{", .announced_length = 40'000'000, .stall = true});
  // Here the limit has to be noticed while the body is arriving.
  server.route("/endless.tintorel", Route{.body = "{", .endless = true});
  const struct {
    std::string target, error;
  } cases[] = {
      {"/missing.tintorel", fmt::format("download HTTP 404 Not Found for {}", server.url("/missing.tintorel"))},
      {"/latin1.tintorel", "theme package is not UTF-8 JSON: invalid UTF-8 at byte 2"},
      {"/other.tintorel", "file is not a valid theme package (expected JSON with format tintorel, theme, and targets.codex)"},
      {"/announced.tintorel", "theme package exceeds 30MB limit"},
      {"/endless.tintorel", "theme package exceeds 30MB limit"},
  };
  for (const auto& c : cases) EXPECT_EQ(download(server.url(c.target)), std::unexpected(c.error)) << c.target;
  // The endless body was dropped soon after the limit, not read on.
  EXPECT_LT(server.endless_bytes_sent(), 2 * package::max_package_bytes);
  EXPECT_TRUE(installed_files().empty());
}

// A catalog entry `nice` whose package is theme `mytheme`: the page's download and
// apply of that entry install nothing and leave the user's own mytheme alone.
TEST_F(DownloadThemeTest, APackageOfAnotherIdThanItsCatalogEntryIsRefused) {
  server.route("/nice.tintorel", Route{.body = package_text("mytheme", 9, "Not nice")});
  // Version 1 is the user's own. An install of the served package would add a version 9 file or
  // change this list in some other way.
  write_file(user / "mytheme-1.tintorel", package_text("mytheme", 1, "Mine"));
  const std::string url = server.url("/nice.tintorel");
  RecordingShell shell;
  // The launcher would fail if asked; the empty port list at the end shows that it was not asked.
  ScriptedLauncher launcher{std::unexpected(std::string("Codex executable not found"))};
  app::AppContext context{runtime, shell, launcher, paths, app::default_cdp_port};
  // `download_theme` below passes a URL and no id, so this entry is what ties the URL to the id
  // `nice`.
  context.catalog_memory.put(std::make_shared<const catalog::RemoteCatalogCache>(catalog::RemoteCatalogCache{
      .fetched_at = 0, .entries = {{.theme_id = "nice", .display_name = "Nice", .theme_url = url}}}));

  const struct {
    const char* command;
    boost::json::object arguments;
  } cases[] = {
      {"download_theme", {{"theme_url", " " + url}}},
      {"apply_theme", {{"theme_id", "nice"}, {"theme_url", url}}},
  };
  for (const auto& c : cases) {
    const auto result = run_task(runtime, app::invoke(context, c.command, c.arguments));
    EXPECT_FALSE(result) << c.command;
    // error() may be read only when there is no value, so the check is guarded after the non-fatal
    // EXPECT.
    if (!result) {
      EXPECT_EQ(result.error().text,
                "the package is theme `mytheme`, not the `nice` it was asked for; nothing was installed");
    }
    EXPECT_EQ(installed_files(), std::vector<std::string>{"mytheme-1.tintorel"}) << c.command;
  }
  // One request for each command: the id is known only from the package itself, so both had to
  // fetch it before refusing.
  EXPECT_EQ(server.requests("/nice.tintorel"), 2);
  EXPECT_TRUE(launcher.requested_ports().empty());
}

}  // namespace
}  // namespace tintorel::testing
