/*
 * Runs write_codex_appearance and restore_codex_appearance on real files in a temporary folder and
 * reads the results back. Most cases lay down a config, apply a theme through ConfigFiles::write,
 * restore, and compare bytes, flags and file attributes. The backup ties the two calls together:
 * the first apply makes it, later applies leave it alone, and restoring reads it without using it
 * up. The refusal cases check the exact error text and also that the files involved are left as
 * they were.
 */
#include "codex_config/appearance_lines.hpp"
#include "codex_config/codex_config_paths.hpp"
#include "codex_config/restore_codex_appearance.hpp"
#include "codex_config/write_codex_appearance.hpp"
#include "state/app_paths.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

namespace tintorel::app {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

package::BaseTheme theme_with_mode(const char* mode) {
  package::BaseTheme base;
  base.mode = mode;
  return base;
}

struct ConfigFiles {
  // Must stay the first member: config and backup are built from it, and members are initialised
  // in the order they are declared.
  testing::TempDir dir;
  // Neither this path nor the backup exists at first. A test lays down the config it needs, and
  // the first test counts on both parent folders being absent.
  fs::path config = dir / "home/.codex/config.toml";
  fs::path backup = dir / "local/com.tintorel.mivo/config.before.toml";

  Result<CodexConfigUpdate> write(const char* mode) {
    // The theme name is fixed and only the mode varies, so two calls with the same mode ask for
    // the same text and the second must report no change.
    return write_codex_appearance("sunset", theme_with_mode(mode), config, backup);
  }
};

TEST(CodexConfigFiles, AThemeWithoutBaseThemeTouchesNothing) {
  ConfigFiles files;
  // Called directly because write() cannot leave out the base theme.
  const auto update = write_codex_appearance("plain", std::nullopt, files.config, files.backup);
  ASSERT_TRUE(update) << update.error();
  EXPECT_EQ(update->theme, "plain");
  EXPECT_FALSE(update->applied);
  EXPECT_FALSE(update->config_changed);
  EXPECT_FALSE(update->appearance_theme_changed);
  EXPECT_EQ(update->config, files.config.string());
  EXPECT_EQ(update->backup, files.backup.string());
  // Looks for the topmost folders and not just the files, so that even an empty folder made on the
  // way fails the test.
  EXPECT_FALSE(fs::exists(files.dir / "home"));
  EXPECT_FALSE(fs::exists(files.dir / "local"));
}

TEST(CodexConfigFiles, TheBackupKeepsTheConfigFromBeforeTheFirstApply) {
  ConfigFiles files;
  // The CRLF endings serve two checks: the backup must keep them byte for byte, while the config
  // comes back with LF.
  const std::string original = "model = \"o3\"\r\n[desktop]\r\nappearanceTheme = \"light\"\r\n";
  write_file(files.config, original);

  const auto first = files.write("dark");
  ASSERT_TRUE(first) << first.error();
  EXPECT_TRUE(first->applied);
  EXPECT_TRUE(first->config_changed);
  EXPECT_TRUE(first->appearance_theme_changed);
  EXPECT_EQ(read_file(files.backup), original);
  EXPECT_EQ(read_file(files.config).find('\r'), std::string::npos) << "written back with LF line endings";

  // The config already holds the dark lines, so this apply finds nothing to change and both flags
  // are false.
  const auto again = files.write("dark");
  ASSERT_TRUE(again) << again.error();
  EXPECT_FALSE(again->config_changed);
  EXPECT_FALSE(again->appearance_theme_changed);

  // The added line lands at the end of the file and so inside [desktop], right where the
  // appearance lines are. Both the next apply and the restore have to work around it.
  write_file(files.config, read_file(files.config) + "# the user's own line\n");
  // By now the config holds our dark theme. A backup taken anew here would save that theme as the
  // user's own, and restoring could no longer bring back the light one.
  ASSERT_TRUE(files.write("light"));
  EXPECT_EQ(read_file(files.backup), original);

  const auto restored = restore_codex_appearance(files.config, files.backup);
  ASSERT_TRUE(restored) << restored.error();
  EXPECT_TRUE(restored->appearance_changed);
  // Only the appearance comes from the backup. The user's line, which the backup lacks, stays, and
  // appearanceTheme follows it because settings go to the end of [desktop]. The line endings stay
  // LF although the backup has CRLF.
  EXPECT_EQ(read_file(files.config), "model = \"o3\"\n[desktop]\n# the user's own line\nappearanceTheme = \"light\"\n");
  EXPECT_EQ(read_file(files.backup), original) << "the backup is kept";
  // Possible because the backup is still there. The same appearance is put back over itself, so
  // nothing changes.
  const auto twice = restore_codex_appearance(files.config, files.backup);
  ASSERT_TRUE(twice) << twice.error();
  EXPECT_FALSE(twice->appearance_changed);
}

// The files get the texts the text model gives, whether the edit is made in place
// (one [desktop] table, none, an empty file) or the text is written anew.
TEST(CodexConfigFiles, TheFilesGetTheTextModelsTexts) {
  // Among these are a byte order mark, a [desktop] line inside a multi-line string, CRLF endings,
  // a top-level setting beside a separate chrome table, and two [desktop] tables with no line
  // break at the end of the file.
  const char* const configs[] = {
      "",
      "  \n\n",
      "model = \"o3\"\n",
      "\xEF\xBB\xBF[desktop]\nappearanceTheme = \"dark\"\n[other]\nx = 1\n",
      "a = 1\n[desktop]\nappearanceTheme = \"light\"\nnote = \"\"\"\n[desktop]\n\"\"\"\n[b]\nc = 2\n",
      "[desktop]\r\nappearanceTheme = \"light\"\r\n",
      "appearanceTheme = \"light\"\n[desktop]\nx = 1\n[desktop.appearanceLightChromeTheme]\nsurface = \"#fff\"\n",
      "  [desktop]  \nx = 1\n[a]\n[desktop]\ny = 2",
  };
  for (const char* mode : {"dark", "light"}) {
    for (const std::string config : configs) {
      SCOPED_TRACE(::testing::Message() << mode << " on " << config);
      // Each pair gets its own folder. An existing backup is kept, so one left by the previous
      // config would make the restore below bring back the wrong appearance.
      ConfigFiles files;
      write_file(files.config, config);
      // The expected text comes from the text model itself, so this test shows that the files
      // agree with the model. It does not show that the model's text is right.
      const auto expected = config_with_appearance(config, appearance_lines(theme_with_mode(mode)));
      ASSERT_TRUE(expected) << expected.error();
      const auto update = files.write(mode);
      ASSERT_TRUE(update) << update.error();
      EXPECT_EQ(read_file(files.config), expected->text);
      EXPECT_EQ(update->config_changed, expected->changed);
      EXPECT_EQ(update->appearance_theme_changed, expected->appearance_theme_changed);

      const auto again = files.write(mode);
      ASSERT_TRUE(again) << again.error();
      EXPECT_FALSE(again->config_changed);
      EXPECT_EQ(read_file(files.config), expected->text);

      // Read before restoring, since the restore replaces this text and the last check needs it to
      // tell whether anything changed.
      const std::string written = read_file(files.config);
      // The original string takes the place of the backup file here. If the file held another
      // appearance, the two restored texts would differ.
      const auto restored_text = config_restored(written, config);
      ASSERT_TRUE(restored_text) << restored_text.error();
      const auto restored = restore_codex_appearance(files.config, files.backup);
      ASSERT_TRUE(restored) << restored.error();
      EXPECT_EQ(read_file(files.config), *restored_text);
      EXPECT_EQ(restored->appearance_changed, *restored_text != written);
    }
  }
}

TEST(CodexConfigFiles, ALinkedConfigStaysALinkAndKeepsItsPermissionBits) {
  ConfigFiles files;
  write_file(files.dir / "dotfiles/codex.toml", "[desktop]\n");
  ::chmod((files.dir / "dotfiles/codex.toml").c_str(), 0600);
  // The write helper never touches this path, so the folder for the link has to be made by hand.
  fs::create_directories(files.config.parent_path());
  fs::create_symlink(files.dir / "dotfiles/codex.toml", files.config);

  ASSERT_TRUE(files.write("dark"));
  ASSERT_TRUE(restore_codex_appearance(files.config, files.backup));
  EXPECT_TRUE(fs::is_symlink(files.config));
  // The original has no appearance settings, so restoring takes out what the apply added and
  // leaves exactly the first text, read here from the link's target.
  EXPECT_EQ(read_file(files.dir / "dotfiles/codex.toml"), "[desktop]\n");
  const fs::perms owner_only = fs::perms::owner_read | fs::perms::owner_write;
  EXPECT_EQ(fs::status(files.dir / "dotfiles/codex.toml").permissions(), owner_only);
  // The backup gets the config's narrow permissions too. With wider ones, other users could read
  // in the copy what they cannot read in the config.
  EXPECT_EQ(fs::status(files.backup).permissions(), owner_only);
}

// A file's content together with what stat says of it, so that a test can compare the same file
// before and after a call.
struct FileState {
  std::string bytes;
  // The word struct is needed because stat is also the name of a function. The braces zero the
  // fields, so they hold no random values if the stat call fails.
  struct stat info {};
};

FileState state_of(const fs::path& path) {
  FileState state{.bytes = read_file(path)};
  ::stat(path.c_str(), &state.info);
  return state;
}

// Writing and restoring leave a config nobody may write as it was: its bytes, its
// permission bits and its file, and no backup is made for it.
TEST(CodexConfigFiles, AReadOnlyConfigIsRefused) {
  ConfigFiles files;
  write_file(files.config, "[desktop]\nappearanceTheme = \"light\"\n");
  ::chmod(files.config.c_str(), 0444);
  // Taken once before both attempts and compared after both, so it covers the write as well as the
  // restore.
  const FileState before = state_of(files.config);
  const std::string refusal = "Codex config " + files.config.string() + " is read-only";

  // This case is not skipped for root, whom the system lets open a 0444 file for writing, so a
  // failed open alone would not be enough to give the refusal.
  const auto update = files.write("dark");
  ASSERT_FALSE(update);
  EXPECT_EQ(update.error(), refusal);
  EXPECT_FALSE(fs::exists(files.backup));

  // The refused write made no backup. One is put here by hand so that restoring cannot fail for
  // want of it and has to refuse because of the config.
  write_file(files.backup, "[desktop]\n");
  const auto restored = restore_codex_appearance(files.config, files.backup);
  ASSERT_FALSE(restored);
  EXPECT_EQ(restored.error(), refusal);

  const FileState after = state_of(files.config);
  EXPECT_EQ(after.bytes, before.bytes);
  EXPECT_EQ(after.info.st_mode, before.info.st_mode);
  // The inode number shows that it is still the same file. A replacement with equal bytes and mode
  // would pass the two checks above but not this one.
  EXPECT_EQ(after.info.st_ino, before.info.st_ino);
  EXPECT_EQ(read_file(files.backup), "[desktop]\n");
}

// A config that belongs to another user, written by root, stays theirs.
TEST(CodexConfigFiles, TheConfigKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  ConfigFiles files;
  write_file(files.config, "[desktop]\n");
  ::chmod(files.config.c_str(), 0600);
  // Plain numbers work without such an account existing. The two differ, so an owner and group
  // mixed up would show in the checks below.
  ASSERT_EQ(::chown(files.config.c_str(), 4242, 4343), 0);

  ASSERT_TRUE(files.write("dark"));
  // Shows that the apply really wrote. Without this, the owner checks would also pass on a file
  // that was never touched.
  EXPECT_NE(read_file(files.config), "[desktop]\n");
  FileState written = state_of(files.config);
  EXPECT_EQ(written.info.st_uid, 4242u);
  EXPECT_EQ(written.info.st_gid, 4343u);
  // The mask drops the file type, which st_mode holds as well, and keeps the permission bits with
  // setuid, setgid and sticky.
  EXPECT_EQ(written.info.st_mode & 07777, 0600u);

  ASSERT_TRUE(restore_codex_appearance(files.config, files.backup));
  EXPECT_EQ(read_file(files.config), "[desktop]\n");
  written = state_of(files.config);
  EXPECT_EQ(written.info.st_uid, 4242u);
  EXPECT_EQ(written.info.st_gid, 4343u);
}

// Replacing a config with another name (a hard link) would part the two names, the
// other keeping the old text; such a config is refused and both names stay one file.
TEST(CodexConfigFiles, AConfigWithOtherHardLinksIsRefused) {
  ConfigFiles files;
  const std::string original = "[desktop]\nappearanceTheme = \"light\"\n";
  write_file(files.config, original);
  fs::create_hard_link(files.config, files.dir / "dotfiles-config.toml");
  const std::string refusal = "Codex config " + files.config.string() +
                              " has other hard links, which writing would split apart; make it a single file "
                              "(a symbolic link is fine) and try again";

  const auto update = files.write("dark");
  ASSERT_FALSE(update);
  EXPECT_EQ(update.error(), refusal);
  EXPECT_FALSE(fs::exists(files.backup));
  // Put here by hand, as the refused write made none, so that the restore's error is about the
  // hard links.
  write_file(files.backup, "[desktop]\n");
  const auto restored = restore_codex_appearance(files.config, files.backup);
  ASSERT_FALSE(restored);
  EXPECT_EQ(restored.error(), refusal);

  EXPECT_EQ(read_file(files.config), original);
  EXPECT_EQ(read_file(files.dir / "dotfiles-config.toml"), original);
  EXPECT_EQ(fs::hard_link_count(files.config), 2u);
  // Compares the identity of the files, not their content: two separate files with the same text
  // would fail here.
  EXPECT_TRUE(fs::equivalent(files.config, files.dir / "dotfiles-config.toml"));
}

// Restore needs the backup, so an apply that cannot keep one as a regular file does
// not write: a folder or a link that leads nowhere in its place stays as it was.
TEST(CodexConfigFiles, NoUsableBackupNoWrite) {
  ConfigFiles files;
  const std::string original = "[desktop]\nappearanceTheme = \"light\"\n";
  write_file(files.config, original);
  const auto unusable = "failed to backup config to " + files.backup.string() + ": it is not a regular file";

  // Makes a folder at the backup's own path, and its parent folders along with it.
  fs::create_directories(files.backup);
  const auto into_folder = files.write("dark");
  ASSERT_FALSE(into_folder);
  EXPECT_EQ(into_folder.error(), unusable);
  EXPECT_EQ(read_file(files.config), original);
  // A copy into the folder under another name would leave something in it.
  EXPECT_TRUE(fs::is_empty(files.backup));

  // Removes only the empty folder. Its parent stays, and the link made next needs it.
  fs::remove(files.backup);
  // The link's target does not exist. Since fs::exists follows links, it says false for such a
  // link, so that check alone would take the place for free.
  fs::create_symlink(files.dir / "gone.toml", files.backup);
  const auto through_dangling_link = files.write("dark");
  ASSERT_FALSE(through_dangling_link);
  EXPECT_EQ(through_dangling_link.error(), unusable);
  EXPECT_EQ(read_file(files.config), original);
  EXPECT_EQ(fs::read_symlink(files.backup), files.dir / "gone.toml");
  // Writing through the link would have created this file.
  EXPECT_FALSE(fs::exists(files.dir / "gone.toml"));
}

TEST(CodexConfigFiles, FailuresNameWhatAndWhere) {
  ConfigFiles files;
  fs::create_directories(files.dir / "folder");
  // An empty regular file that one case uses as if it were a folder, so that creating the state
  // folder below it must fail.
  write_file(files.dir / "file", "");
  write_file(files.config, "[desktop]\n");
  const fs::path dotted = files.dir / "dotted.toml";
  write_file(dotted, "desktop.appearanceTheme = \"dark\"\n");
  // A folder where the config should be gets the same error as a missing config. The dotted case
  // shows the text model's message with the config's path put in front.
  const struct {
    fs::path config, backup;
    std::string error;
  } writes[] = {
      {files.dir / "missing.toml", files.backup, "Codex config not found: " + (files.dir / "missing.toml").string()},
      {files.dir / "folder", files.backup, "Codex config not found: " + (files.dir / "folder").string()},
      {files.config, files.dir / "file/state/config.before.toml",
       "failed to create state dir " + (files.dir / "file/state").string() + ": Not a directory"},
      {dotted, files.backup,
       "cannot edit Codex config " + dotted.string() + ": it sets desktop values without a [desktop] header "
       "(with dotted keys, an inline table or [[desktop]]); move them under a [desktop] header and try again"},
  };
  for (const auto& c : writes) {
    const auto update = write_codex_appearance("sunset", theme_with_mode("dark"), c.config, c.backup);
    ASSERT_FALSE(update) << c.error;
    EXPECT_EQ(update.error(), c.error);
  }
  // The refused config keeps its text.
  EXPECT_EQ(read_file(dotted), "desktop.appearanceTheme = \"dark\"\n");

  // A folder in place of the backup counts as no backup, just like a missing file.
  const struct {
    fs::path config, backup;
    std::string error;
  } restores[] = {
      {files.dir / "missing.toml", files.backup, "Codex config not found: " + (files.dir / "missing.toml").string()},
      {files.config, files.dir / "none.toml",
       "No pre-install config backup is available: " + (files.dir / "none.toml").string()},
      {files.config, files.dir / "folder",
       "No pre-install config backup is available: " + (files.dir / "folder").string()},
  };
  for (const auto& c : restores) {
    const auto restored = restore_codex_appearance(c.config, c.backup);
    ASSERT_FALSE(restored) << c.error;
    EXPECT_EQ(restored.error(), c.error);
  }
}

}  // namespace
}  // namespace tintorel::app
