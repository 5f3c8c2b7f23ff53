/*
 * Opens a FolderWatch on a temporary folder, changes files below it and compares the paths that
 * changes() gives with the ones expected. Paths come back relative to the watched folder. The
 * watch has to be opened before the change under test, and files written before that serve only as
 * the starting state. Where a change may be told in several portions, changes_until gathers them.
 */
#include "platform/folder_watch.hpp"

#include "temp_dir.hpp"
#include "wine.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace tintorel::platform {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

// What the watch tells within five seconds, gathered until `entry` is among it.
std::vector<fs::path> changes_until(FolderWatch& watch, const fs::path& entry) {
  std::vector<fs::path> seen;
  // Fifty rounds of at most 100 ms make the five seconds. One change to the disk can give several
  // events, and other entries may come first, so everything seen is kept and the caller checks
  // that the wanted path is contained, not that it is alone.
  for (int round = 0; round < 50 && std::find(seen.begin(), seen.end(), entry) == seen.end(); ++round) {
    auto changed = watch.changes(100ms);
    if (!changed) {
      ADD_FAILURE() << changed.error();
      break;
    }
    seen.insert(seen.end(), changed->begin(), changed->end());
  }
  return seen;
}

TEST(FolderWatch, TellsAFileWrittenInPlaceOnlyOnceItsWriterClosesIt) {
  testing::TempDir dir;
  testing::write_file(dir / "codex.css", "a {}");
  auto watch = FolderWatch::open(dir.path());
  ASSERT_TRUE(watch) << watch.error();

  std::ofstream file(dir / "codex.css", std::ios::trunc);
  // The flush pushes the bytes to the system while the file stays open, so both the truncation and
  // a write have happened before the check that nothing is told.
  file << "b {}" << std::flush;
  // Events are queued by the system call itself, so nothing being there is a fact.
  EXPECT_THAT(*watch->changes(0ms), IsEmpty()) << "truncated and half written: not told yet";
  file.close();
  EXPECT_EQ(*watch->changes(5000ms), std::vector<fs::path>{"codex.css"});
}

TEST(FolderWatch, TellsRenamesRemovalsAndFilesInFoldersMadeLater) {
  testing::TempDir dir;
  fs::create_directory(dir / "images");
  testing::write_file(dir / "theme.json", "{}");
  testing::write_file(dir / "images/hero.png", "x");
  auto watch = FolderWatch::open(dir.path());
  ASSERT_TRUE(watch) << watch.error();

  // The cases share one watch and run in order: art/sky.png can be written only because the case
  // before it made the art folder.
  const struct {
    const char* what;
    std::function<void()> change;
    fs::path told;
  } cases[] = {
      {"saved by rename",
       [&] {
         testing::write_file(dir / ".theme.json.new", "{ }");
         fs::rename(dir / ".theme.json.new", dir / "theme.json");
       },
       "theme.json"},
      {"folder made after the start", [&] { fs::create_directory(dir / "art"); }, "art"},
      {"file in that folder", [&] { testing::write_file(dir / "art/sky.png", "z"); }, "art/sky.png"},
      {"folder removed and made again",
       [&] {
         // The new folder has the old name but is another directory. A watch still tied to the
         // removed one would miss images/new.png.
         fs::remove_all(dir / "images");
         fs::create_directory(dir / "images");
         testing::write_file(dir / "images/new.png", "n");
       },
       "images/new.png"},
  };
  for (const auto& c : cases) {
    c.change();
    EXPECT_THAT(changes_until(*watch, c.told), Contains(c.told)) << c.what;
  }
}

TEST(FolderWatch, TellsChangesInSubfoldersThatWereThereBefore) {
  if (testing::under_wine()) GTEST_SKIP() << "Wine watches only the subfolders made after a watch began";
  testing::TempDir dir;
  fs::create_directory(dir / "images");
  testing::write_file(dir / "images/hero.png", "x");
  auto watch = FolderWatch::open(dir.path());
  ASSERT_TRUE(watch) << watch.error();

  // Here images is older than the watch, so this passes only if opening the watch also covers the
  // subfolders already present.
  testing::write_file(dir / "images/hero.png", "y");
  EXPECT_THAT(changes_until(*watch, "images/hero.png"), Contains(fs::path("images/hero.png"))) << "written";
  fs::remove(dir / "images/hero.png");
  EXPECT_THAT(changes_until(*watch, "images/hero.png"), Contains(fs::path("images/hero.png"))) << "removed";
}

TEST(FolderWatch, AFolderThatIsNotThereCannotBeWatched) {
  testing::TempDir dir;
  const auto watch = FolderWatch::open(dir / "missing");
  ASSERT_FALSE(watch);
  EXPECT_THAT(watch.error(), ::testing::StartsWith("cannot watch " + (dir / "missing").string() + ": "));
}

}  // namespace
}  // namespace tintorel::platform
