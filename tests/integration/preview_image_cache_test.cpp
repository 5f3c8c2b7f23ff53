/*
 * Checks how a picture URL becomes something the window can load: an http URL is downloaded into a
 * cache folder under the digest of the URL and answered with an address made from that digest,
 * while other strings come back trimmed. A local scripted server plays the picture host and counts
 * requests, so a cache hit shows as a request that never came. The blocking call covers caching,
 * refusals and eviction; the async call and the command bridge run on a Runtime, where turns per
 * URL and the limit on simultaneous downloads come into play.
 */
#include "commands/command_bridge.hpp"
#include "crypto/sha256.hpp"
#include "eventually.hpp"
#include "image_cache/picture_address.hpp"
#include "image_cache/preview_cache_cap.hpp"
#include "image_cache/preview_image_cache.hpp"
#include "log_capture.hpp"
#include "recording_shell.hpp"
#include "run_task.hpp"
#include "scripted_server.hpp"
#include "temp_dir.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/json/parse.hpp>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <future>

namespace tintorel::testing {
namespace {

using ::testing::HasSubstr;

// These six bytes are enough to be recognised as image/gif, so the tests need no complete picture.
constexpr std::string_view gif = "GIF89a";  // Base64 "R0lGODlh"

class PreviewImageCacheTest : public ::testing::Test {
 protected:
  Result<std::string> resolve(std::string_view url) { return app::resolve_preview_image(paths, url); }
  // The address the window loads the cached picture of `url` from.
  static Result<std::string> address_of(const std::string& url) {
    // The digest is taken over the trimmed URL, which is why a URL with spaces around it shares
    // the address and the file of the bare one.
    return app::cached_picture_address(crypto::sha256_hex(url));
  }
  std::filesystem::path cached_file(const std::string& url) const { return folder() / crypto::sha256_hex(url); }
  std::filesystem::path folder() const { return home / "local-data/cache/preview-images"; }
  // Counts links and temporary files too, so a leftover shows as one too many. The iterator throws
  // when the folder is missing, so even a test that expects zero needs the folder to exist.
  std::size_t files_in_cache() const {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder())) ++count;
    return count;
  }

  TempDir home;
  app::AppPaths paths = app::AppPaths::inside(home.path());
  ScriptedServer server;
};

TEST_F(PreviewImageCacheTest, DownloadsOnceAndServesTheCachedFileWithOrWithoutSpacesAround) {
  server.route("/hero.gif", Route{.body = std::string(gif)});
  const std::string url = server.url("/hero.gif");
  LogCapture log("debug");

  EXPECT_EQ(resolve("  " + url + "\n"), address_of(url));
  EXPECT_EQ(read_file(cached_file(url)), gif);
  EXPECT_EQ(resolve(url), address_of(url));
  EXPECT_EQ(server.requests("/hero.gif"), 1);
  EXPECT_THAT(log.text(), HasSubstr("preview image cache hit"));
  EXPECT_EQ(files_in_cache(), 1u);
}

TEST_F(PreviewImageCacheTest, TheWindowGetsACachedPictureByItsDigestOnly) {
  server.route("/hero.gif", Route{.body = std::string(gif)});
  const std::string url = server.url("/hero.gif");
  ASSERT_EQ(resolve(url), address_of(url));
  const std::string digest = crypto::sha256_hex(url);
  const auto picture = app::cached_picture(paths, digest);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->bytes, gif);
  EXPECT_EQ(picture->mime, "image/gif");

  // Files beside the pictures, and names that are not a digest, are never read.
  write_file(home / "local-data/cache/secret", std::string(gif));
  write_file(folder() / "notes", std::string(gif));
  std::string upper = digest;
  std::ranges::transform(upper, upper.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
  // Each name breaks the form of a digest in its own way, such as 63 characters in place of 64 or
  // upper-case letters. The path through ../preview-images/ leads back to the real picture, so it
  // is the form of the name that gets it refused, not a missing file.
  for (const std::string& name : {std::string("../secret"), std::string("notes"), upper, digest.substr(1),
                                 digest + "/", "../preview-images/" + digest, std::string()}) {
    EXPECT_FALSE(app::cached_picture(paths, name)) << name;
  }
  // The name is now a proper digest and the file exists, so this refusal can come only from
  // looking at the bytes when they are read.
  write_file(cached_file(url), "<svg/>");
  EXPECT_FALSE(app::cached_picture(paths, digest)) << "a file that is no picture is not served";
}

TEST_F(PreviewImageCacheTest, AnythingButAnHttpUrlComesBackTrimmedWithoutARequest) {
  // The scheme is matched in lower case: the HTTPS entry is passed through like a relative path,
  // with no attempt to connect.
  const struct {
    std::string given, expected;
  } cases[] = {
      {" data:image/png;base64,QUJD ", "data:image/png;base64,QUJD"},
      {"images/hero.png", "images/hero.png"},
      {"HTTPS://127.0.0.1/hero.png", "HTTPS://127.0.0.1/hero.png"},
      {"\tftp://127.0.0.1/hero.png", "ftp://127.0.0.1/hero.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(resolve(c.given), c.expected) << c.given;
  // Blank input is an error rather than an empty address, so a caller can tell it from a string
  // that was passed through.
  EXPECT_EQ(resolve("  "), std::unexpected(std::string("empty image url")));
  EXPECT_EQ(server.requests(), 0);
}

TEST_F(PreviewImageCacheTest, RefusedAnswersLeaveNothingInTheCache) {
  server.route("/page.html", Route{.headers = {{"Content-Type", "text/html"}}, .body = "<html></html>"});
  // The type is acceptable here, so the refusal has to come from the check on the body.
  server.route("/empty.png", Route{.headers = {{"Content-Type", "image/png"}}});
  const struct {
    std::string target, error;
  } cases[] = {
      {"/missing.png", "preview download HTTP 404 Not Found for {}"},
      {"/page.html", "URL did not return a supported image type: {}"},
      {"/empty.png", "preview image body empty"},
  };
  for (const auto& c : cases) {
    const std::string url = server.url(c.target);
    // The pattern is picked at run time, so fmt::runtime is needed to get past the compile-time
    // format check. The last pattern has no placeholder, and fmt ignores the spare argument.
    EXPECT_EQ(resolve(url), std::unexpected(fmt::format(fmt::runtime(c.error), url))) << c.target;
  }
  EXPECT_EQ(files_in_cache(), 0u);
}

TEST_F(PreviewImageCacheTest, APictureOverFourMebibytesIsStoppedAsSoonAsThatIsKnown) {
  // Announced: refused on the head alone, though the body would never come.
  server.route("/announced.gif", Route{.body = std::string(gif), .announced_length = 5'000'000, .stall = true});
  // Six bytes of signature plus 4194304 of filler make 4194310, just over the limit, and with no
  // length in the head only counting the body can reveal it.
  server.route("/unannounced.gif", Route{.body = std::string(gif) + std::string(app::max_preview_bytes, 'x'), .omit_length = true});
  server.route("/endless.gif", Route{.body = std::string(gif), .endless = true});

  EXPECT_EQ(resolve(server.url("/announced.gif")),
            std::unexpected(std::string("preview image too large (5000000 bytes, max 4194304)")));
  for (const std::string target : {"/unannounced.gif", "/endless.gif"}) {
    const auto refused = resolve(server.url(target));
    ASSERT_FALSE(refused) << target;
    EXPECT_THAT(refused.error(), ::testing::MatchesRegex(R"(preview image too large \([0-9]+ bytes, max 4194304\))"));
    std::uint64_t received = 0;
    std::sscanf(refused.error().c_str(), "preview image too large (%lu", &received);
    // The number in the message is how much had arrived when the download gave up. It must lie
    // above 4194304 but less than 1 MiB beyond it, which shows that the size is checked while the
    // body comes in and not after its end.
    EXPECT_GT(received, app::max_preview_bytes) << target;
    EXPECT_LT(received, app::max_preview_bytes + 1024 * 1024) << target;
  }
  // The server may have sent more than the client read, since data waits in socket buffers, so its
  // own count gets a wider bound of three times the limit.
  EXPECT_LT(server.endless_bytes_sent(), 3 * app::max_preview_bytes);
  EXPECT_EQ(files_in_cache(), 0u);
}

TEST_F(PreviewImageCacheTest, ACorruptCachedFileIsReplacedByAFreshDownload) {
  server.route("/hero.gif", Route{.body = std::string(gif)});
  const std::string url = server.url("/hero.gif");
  ASSERT_TRUE(resolve(url));
  write_file(cached_file(url), "");
  // Capturing starts after the first download, so the records below belong to the second
  // resolution.
  LogCapture log("debug");

  EXPECT_EQ(resolve(url), address_of(url));
  EXPECT_THAT(log.text(), HasSubstr("preview image cache corrupt; re-downloading"));
  EXPECT_THAT(log.text(), HasSubstr("empty cached preview image"));
  EXPECT_EQ(read_file(cached_file(url)), gif);
  EXPECT_EQ(server.requests("/hero.gif"), 2);
}

// Links planted in the cache folder, at a picture's name and at its temporary file's,
// never lead the download's bytes out of it.
TEST_F(PreviewImageCacheTest, PlantedLinksNeverRedirectTheWrite) {
  server.route("/hero.gif", Route{.body = std::string(gif)});
  const std::string url = server.url("/hero.gif");
  write_file(home / "victim", "untouched");
  // Nothing has been downloaded yet, so the folder has to be made before links can be put in it.
  std::filesystem::create_directories(folder());
  std::filesystem::create_symlink(home / "victim", cached_file(url));
  // The download is written under this temporary name before it gets its final one, so a link here
  // would catch a writer that follows links even if the final name were handled well.
  std::filesystem::create_symlink(home / "victim", cached_file(url).string() + ".tmp");

  EXPECT_EQ(resolve(url), address_of(url));
  EXPECT_EQ(read_file(home / "victim"), "untouched");
  // Looks at the entry itself; read_file alone would follow a link and couldn't tell a replaced
  // link from a followed one.
  EXPECT_FALSE(std::filesystem::is_symlink(cached_file(url)));
  EXPECT_EQ(read_file(cached_file(url)), gif);
  // One entry means that the link at the temporary name is gone as well.
  EXPECT_EQ(files_in_cache(), 1u);
}

TEST_F(PreviewImageCacheTest, AnUnrecognisedPictureTakesItsTypeFromTheHeaderAndIsFetchedEachTime) {
  // The two bytes match no known picture, so the header decides: "Image/PNG; charset=binary" is
  // put in lower case and cut at the semicolon, giving image/png.
  server.route("/odd", Route{.headers = {{"Content-Type", "Image/PNG; charset=binary"}}, .body = "ab"});
  const std::string url = server.url("/odd");
  EXPECT_EQ(resolve(url), "data:image/png;base64,YWI=");
  // The bytes are stored, but the header that gave their type is not. The second resolution can't
  // recognise the file and has to download it again, hence two requests and an inline data URL
  // instead of a cache address.
  EXPECT_EQ(read_file(cached_file(url)), "ab");
  EXPECT_EQ(resolve(url), "data:image/png;base64,YWI=");
  EXPECT_EQ(server.requests("/odd"), 2);
}

TEST_F(PreviewImageCacheTest, ResolutionsOfOneUrlTakeTurnsSoOnlyTheFirstDownloads) {
  server.route("/hero.gif", Route{.body = std::string(gif)});
  const std::string url = server.url("/hero.gif");
  Runtime runtime(2, 8);
  std::vector<std::future<Result<std::string>>> resolutions;
  // All eight start before any result is awaited. Without turns, several would find no cached file
  // and each would send its own request.
  for (int i = 0; i < 8; ++i) {
    resolutions.push_back(boost::asio::co_spawn(runtime.executor(), app::resolve_preview_image_async(runtime, paths, url),
                                                boost::asio::use_future));
  }
  for (auto& resolution : resolutions) EXPECT_EQ(resolution.get(), address_of(url));
  EXPECT_EQ(server.requests("/hero.gif"), 1);
  EXPECT_EQ(files_in_cache(), 1u);
}

TEST_F(PreviewImageCacheTest, AtMostFourPicturesDownloadAtATimeHoweverManyBlockingThreads) {
  Runtime runtime(2, 8);
  std::vector<std::future<Result<std::string>>> resolutions;
  std::vector<Result<std::string>> addresses;
  for (int i = 0; i < 10; ++i) {
    const std::string target = fmt::format("/p{}.gif", i);
    // The delay keeps each request open long enough for overlaps to be counted. Ten pictures, four
    // at a time, go in rounds of 4, 4 and 2, so about 600 ms in all.
    server.route(target, Route{.body = std::string(gif), .delay = std::chrono::milliseconds(200)});
    addresses.push_back(address_of(server.url(target)));
    resolutions.push_back(boost::asio::co_spawn(
        runtime.executor(), app::resolve_preview_image_async(runtime, paths, server.url(target)), boost::asio::use_future));
  }
  for (std::size_t i = 0; i < resolutions.size(); ++i) EXPECT_EQ(resolutions[i].get(), addresses[i]);
  EXPECT_EQ(server.requests(), 10);
  // An exact four checks both sides: the limit holds, and downloads do run side by side up to it.
  EXPECT_EQ(server.most_at_once(), 4);
}

TEST_F(PreviewImageCacheTest, SlowPictureServersDoNotHoldUpOtherCommands) {
  Runtime runtime;
  RecordingShell shell;
  ScriptedLauncher launcher{std::unexpected(std::string("Codex executable not found"))};
  app::AppContext context{runtime, shell, launcher, paths, app::default_cdp_port};
  const auto call = [&](std::string name, std::string_view arguments) {
    return boost::asio::co_spawn(runtime.executor(), app::invoke(context, std::move(name), boost::json::parse(arguments)),
                                 boost::asio::use_future);
  };
  // Held by pointer so that the test can end the server while its requests are still open.
  auto slow = std::make_unique<ScriptedServer>();
  std::vector<std::future<std::expected<boost::json::value, app::CommandError>>> pictures;
  for (int i = 0; i < 8; ++i) {
    const std::string target = fmt::format("/p{}.gif", i);
    slow->route(target, Route{.body = std::string(gif), .delay = std::chrono::hours(1)});
    // Doubled braces are fmt's way of writing literal ones, so the result is a JSON object with a
    // single url field.
    pictures.push_back(call("resolve_cached_image", fmt::format(R"({{"url":"{}"}})", slow->url(target))));
  }
  // Eight pictures were asked for, but only four requests arrive; the other four are waiting for
  // their turn when the listing is called.
  EXPECT_TRUE(eventually([&] { return slow->requests() == 4; }));

  auto listing = call("retrieve_local_theme_list", "{}");
  EXPECT_EQ(listing.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // The server's end closes the connections it holds; every picture then fails at once.
  slow.reset();
  for (auto& picture : pictures) EXPECT_FALSE(picture.get());
  EXPECT_TRUE(listing.get());
}

TEST_F(PreviewImageCacheTest, StoringAPicturePastTheCapRemovesTheLeastRecentlyUsed) {
  server.route("/old.gif", Route{.body = std::string(gif)});
  server.route("/new.gif", Route{.body = std::string(gif)});
  const std::string old_url = server.url("/old.gif");
  ASSERT_EQ(resolve(old_url), address_of(old_url));
  // Pictures (sparse files) that fill the cap, each used after the one before; the
  // first picture was cached before all of them.
  const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(100);
  std::filesystem::last_write_time(cached_file(old_url), long_ago);
  std::vector<std::filesystem::path> fillers;
  for (int i = 0; i < 64; ++i) {
    // Sixty-four digits give the fillers the same length and alphabet as a digest, so they pass
    // for cached pictures.
    fillers.push_back(folder() / fmt::format("{:064}", i));
    write_file(fillers.back(), "");
    std::filesystem::resize_file(fillers.back(), app::max_preview_bytes);
    // Has to follow the write and the resize, since both set the time to now. The file time serves
    // as the time of last use: filler 0 is one minute younger than the first picture, filler 1 two
    // minutes, and so on.
    std::filesystem::last_write_time(fillers.back(), long_ago + std::chrono::minutes(i + 1));
  }

  // Seen again, the first picture becomes the most recently used.
  ASSERT_EQ(resolve(old_url), address_of(old_url));
  ASSERT_EQ(resolve(server.url("/new.gif")), address_of(server.url("/new.gif")));
  // Dropping one filler of 4 MiB is enough: 63 fillers and two six-byte pictures are below the cap
  // again, which makes the 65 files counted below.
  EXPECT_FALSE(std::filesystem::exists(fillers[0]));
  EXPECT_TRUE(std::filesystem::exists(fillers[1]));
  EXPECT_TRUE(std::filesystem::exists(cached_file(old_url)));
  EXPECT_TRUE(std::filesystem::exists(cached_file(server.url("/new.gif"))));
  EXPECT_EQ(files_in_cache(), 65u);
  // Still one request, so the second resolution of the old picture was a cache hit, and that hit
  // is what renewed its time.
  EXPECT_EQ(server.requests("/old.gif"), 1);
}

}  // namespace
}  // namespace tintorel::testing
