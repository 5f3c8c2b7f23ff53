/*
 * Follows a theme's picture from a package file in the user's themes folder to the window. The
 * tests write packages there, then list them, where a large picture appears as an address and a
 * small one as a data URL, or ask window_picture for the bytes behind a path. Listing and serving
 * share the fixture's paths and summary cache.
 */
#include "crypto/base64.hpp"
#include "image_cache/picture_address.hpp"
#include "package_builder.hpp"
#include "package/package_summary.hpp"
#include "state/settings_store.hpp"
#include "temp_dir.hpp"
#include "library/local_themes.hpp"
#include "theme_catalog/window_pictures.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace tintorel::app {
namespace {

using testing::TempDir;
using testing::write_file;

// A package whose hero picture is `bytes` of type `mime`.
std::string package_with_picture(const std::string& id, std::string_view mime, std::string_view bytes) {
  // Replaces the whole assets object of the stock package, so the hero is its only picture.
  auto package = boost::json::parse(testing::package_text(id, 1, id)).as_object();
  package["assets"] = {{"images", {{"hero", {{"filename", "h.png"}, {"mimeType", mime},
                                             {"base64", crypto::base64_encode(bytes)}}}}}};
  return testing::text_of(package);
}

// A PNG's signature and enough bytes that its Base64 text is too long to keep in a summary.
const std::string large_png = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(package::max_summary_preview_chars, 'p');

class WindowPicturesTest : public ::testing::Test {
 protected:
  std::optional<PagePicture> picture(std::string_view path) {
    return window_picture(CatalogLibrary{paths, settings, std::nullopt, cache}, path);
  }

  // The order of these members matters: paths is built from home, and settings and user from
  // paths.
  TempDir home;
  AppPaths paths = AppPaths::inside(home.path());
  SettingsStore settings{paths};
  SummaryCache cache;
  std::filesystem::path user = *user_themes_dir(paths);
};

TEST_F(WindowPicturesTest, ALargeLibraryPictureIsListedByAddressAndServedWhole) {
  write_file(user / "big-1.tintorel", package_with_picture("big", "image/png", large_png));
  write_file(user / "small-1.tintorel", testing::package_text("small", 1, "Small"));
  const auto rows = list_local_themes(paths, std::nullopt, std::nullopt, cache);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].preview_img->str(), theme_picture_address("big"));
  EXPECT_EQ(rows[1].preview_img->str(), "data:image/png;base64,QUJD") << "a small picture stays in the row";

  // The path asked for is the prefix plus the theme's id, without the file's name or version.
  const auto served = picture(std::string(theme_picture_path) + "big");
  ASSERT_TRUE(served);
  EXPECT_EQ(served->bytes, large_png);
  EXPECT_EQ(served->mime, "image/png");
}

TEST_F(WindowPicturesTest, OnlyPicturesOfLibraryThemesAreServedByTheirIds) {
  write_file(user / "big-1.tintorel", package_with_picture("big", "image/png", large_png));
  write_file(user / "vector-1.tintorel", package_with_picture("vector", "image/svg+xml", "<svg/>"));
  write_file(home.path() / "local-data/outside-1.tintorel", package_with_picture("outside", "image/png", "\x89PNG"));
  // The rows fail for different reasons: no such theme, a step out of the folder, a file name in
  // place of an id, an empty id, an SVG picture, a wrong prefix, and a trailing slash. Both big
  // and vector exist in the library, so their rows are not refused for want of a theme.
  for (const std::string path : {"pictures/theme/absent", "pictures/theme/../outside-1.tintorel",
                                 "pictures/theme/big-1.tintorel", "pictures/theme/", "pictures/theme/vector",
                                 "pictures/other/big", "index.html", "pictures/theme/big/"}) {
    EXPECT_FALSE(picture(path)) << path;
  }
}

}  // namespace
}  // namespace tintorel::app
