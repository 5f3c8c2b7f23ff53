/*
 * Exercises the program's file helpers on real files and folders: atomic replacement, the backup
 * that is copied once, file identities, whole-file reads and writes, the lookup of home and data
 * folders, and a Codex config that is edited and then restored. The current folder and the
 * environment belong to the whole process, so the tests that change them must not run beside
 * others in the same process.
 */
#include "codex_config/codex_config_paths.hpp"
#include "codex_config/restore_codex_appearance.hpp"
#include "codex_config/write_codex_appearance.hpp"
#include "platform/atomic_write.hpp"
#include "platform/file_identity.hpp"
#include "platform/folders.hpp"
#include "platform/whole_file.hpp"
#include "scoped_env.hpp"
#include "temp_dir.hpp"
#include "wine.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <random>

namespace tintorel::testing {
namespace {

using ::testing::HasSubstr;

TEST(WindowsAtomicWrite, ReplacesAFileWholeAndMakesNewOnes) {
  TempDir dir;
  const auto file = dir / "settings.json";
  // No file is there for the first call, and ReplaceFileW fails without one to replace, so
  // creating and replacing are both covered here.
  ASSERT_TRUE(platform::write_atomically(file, "first"));
  EXPECT_EQ(read_file(file), "first");
  ASSERT_TRUE(platform::write_atomically(file, "second, longer"));
  EXPECT_EQ(read_file(file), "second, longer");
  // Nothing is left beside it.
  std::vector<std::string> names;
  // ElementsAre matches the whole list, so a temporary file left in the folder would fail the
  // test. With one name expected, the unspecified order of the iterator does not matter.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  EXPECT_THAT(names, ::testing::ElementsAre("settings.json"));
}

// A relative name is the file in the current folder, replaced in place there too.
TEST(WindowsAtomicWrite, ReplacesAFileNamedRelativeToTheCurrentFolder) {
  TempDir dir;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  write_file(dir / "theme.tintorel", "old");
  const auto replaced = platform::write_atomically("theme.tintorel", "new");
  // Goes back before the first ASSERT, which would return from the test and leave the process in
  // the temporary folder. Windows also refuses to delete a folder that is the current one of a
  // process.
  std::filesystem::current_path(previous);
  ASSERT_TRUE(replaced) << replaced.error();
  EXPECT_EQ(read_file(dir / "theme.tintorel"), "new");
}

TEST(WindowsAtomicWrite, NeverReplacesAFolder) {
  TempDir dir;
  // The inner folder shows that the contents survive too, not just that some folder of that name
  // is there afterwards.
  std::filesystem::create_directories(dir / "folder" / "inside");
  EXPECT_FALSE(platform::write_atomically(dir / "folder", "text"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder" / "inside"));
}

// ReplaceFileW keeps what Windows keeps with a file: its attributes, its security
// descriptor, its creation time.
TEST(WindowsAtomicWrite, KeepsTheReplacedFilesAttributes) {
  if (under_wine()) GTEST_SKIP() << "Wine's ReplaceFileW gives the file the new file's attributes";
  TempDir dir;
  const auto file = dir / "config.toml";
  write_file(file, "old");
  // A newly created file is not hidden, so finding the attribute after the write shows that it was
  // carried over from the old file.
  ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(platform::write_atomically(file, "new"));
  EXPECT_EQ(read_file(file), "new");
  EXPECT_NE(::GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// The backup's rule: the first copy stays, whatever comes later.
TEST(WindowsBackup, TheFirstCopyIsNeverReplaced) {
  TempDir dir;
  write_file(dir / "config.toml", "first\r\n");
  ASSERT_TRUE(platform::copy_if_absent(dir / "config.toml", dir / "backup.toml"));
  write_file(dir / "config.toml", "second\r\n");
  // A backup that is already there counts as success, so a caller cannot tell from the result
  // whether this call made the copy.
  ASSERT_TRUE(platform::copy_if_absent(dir / "config.toml", dir / "backup.toml"));
  EXPECT_EQ(read_file(dir / "backup.toml"), "first\r\n");
  // A missing source is a failure, and it must not leave an empty target behind: that would pass
  // for the first copy and block the real one later.
  EXPECT_FALSE(platform::copy_if_absent(dir / "missing.toml", dir / "other.toml"));
  EXPECT_FALSE(std::filesystem::exists(dir / "other.toml"));
}

TEST(WindowsFileIdentity, TellsVersionsOfAFileApart) {
  TempDir dir;
  const auto file = dir / "settings.json";
  write_file(file, "one");
  const auto first = platform::file_identity(file);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->regular_file);
  EXPECT_EQ(first->size, 3u);
  EXPECT_EQ(platform::file_identity(file), first) << "unchanged, the same";
  // "two" has three bytes like "one", so the size cannot tell the versions apart and another part
  // of the identity has to differ.
  ASSERT_TRUE(platform::write_atomically(file, "two"));
  const auto second = platform::file_identity(file);
  ASSERT_TRUE(second);
  EXPECT_NE(*second, *first) << "replaced with as many bytes, still another version";
  EXPECT_FALSE(platform::file_identity(dir / "missing"));
  // A folder has an identity as well, unlike a missing path, so callers that need a file must
  // check regular_file.
  const auto folder = platform::file_identity(dir.path());
  ASSERT_TRUE(folder);
  EXPECT_FALSE(folder->regular_file);
}

TEST(WindowsWholeFile, WritesAndReadsBytesAsTheyAre) {
  TempDir dir;
  // The length 7 is given because the literal holds a zero byte: without it the string would end
  // after "b". The CRLF and the lone LF would be altered by text-mode reading or writing. With the
  // 200,000 letters the file has 200,007 bytes.
  const std::string bytes = std::string("a\r\nb\0c\n", 7) + std::string(200'000, 'x');
  ASSERT_TRUE(platform::write_whole_file(dir / "f", bytes));
  EXPECT_EQ(platform::read_whole_file(dir / "f"), bytes);
  EXPECT_FALSE(platform::read_whole_file(dir / "missing"));
}

TEST(WindowsFolders, TheHomeIsTheProfileThenTheDriveAndPathThenHome) {
  const std::nullopt_t unset = std::nullopt;
  // The rows run from the first choice to none. The profile wins even when the others are set;
  // "C:\" and "\Users\ana" must join with one separator, not two; a drive without a path is passed
  // over for HOME; with nothing set there is no home.
  const struct {
    std::optional<std::string> profile, drive, path, home;
    std::optional<std::string> expected;
  } cases[] = {
      {"C:\\Users\\ana", "D:", "\\x", "C:\\home", "C:\\Users\\ana"},
      {"", "C:", "\\Users\\ana", "C:\\home", "C:\\Users\\ana"},
      {unset, "C:\\", "\\Users\\ana", unset, "C:\\Users\\ana"},
      {unset, "C:", unset, "C:\\home", "C:\\home"},
      {unset, unset, unset, unset, unset},
  };
  for (const auto& c : cases) {
    ScopedEnv env({{"USERPROFILE", c.profile}, {"HOMEDRIVE", c.drive}, {"HOMEPATH", c.path}, {"HOME", c.home}});
    const auto home = platform::home_dir();
    // Compares strings rather than paths, so the exact separators count.
    EXPECT_EQ(home ? std::optional(home->string()) : std::nullopt, c.expected) << c.profile.value_or("(unset)");
  }
}

TEST(WindowsFolders, ApplicationDataIsWhereTheEnvironmentSaysElseTheKnownFolder) {
  {
    // One variable is absolute and is taken as it stands; the other is relative, and the lookup
    // must still come back with an absolute folder.
    ScopedEnv env({{"APPDATA", "C:\\Profiles\\ana\\Roaming"}, {"LOCALAPPDATA", "relative\\Local"}});
    EXPECT_EQ(platform::roaming_data_dir(), std::filesystem::path("C:\\Profiles\\ana\\Roaming"));
    const auto local = platform::local_data_dir();
    ASSERT_TRUE(local);
    EXPECT_TRUE(local->is_absolute()) << "a relative LOCALAPPDATA is not taken: " << local->string();
  }
  // The first ScopedEnv has ended with its block, so the two never overlap. Without the variables
  // the answers must come from Windows itself.
  ScopedEnv env({{"APPDATA", std::nullopt}, {"LOCALAPPDATA", std::nullopt}});
  const auto roaming = platform::roaming_data_dir();
  const auto local = platform::local_data_dir();
  ASSERT_TRUE(roaming && local);
  EXPECT_TRUE(roaming->is_absolute());
  EXPECT_NE(*roaming, *local);
  EXPECT_EQ(platform::state_dir(), local);
  const char* profile = std::getenv("USERPROFILE");
  ASSERT_NE(profile, nullptr);
  // Holds where the known folders lie under the profile, as they do unless they have been
  // redirected.
  EXPECT_TRUE(roaming->string().starts_with(profile)) << roaming->string();
  EXPECT_TRUE(local->string().starts_with(profile)) << local->string();
}

// Codex's config as Windows editors write it (CRLF), in a home of its own inside the
// user's profile: written with a theme's appearance, backed up first, then restored.
TEST(WindowsCodexConfig, AConfigWithCrlfLinesIsWrittenAndRestored) {
  const char* profile = std::getenv("USERPROFILE");
  ASSERT_NE(profile, nullptr);
  // The random number keeps runs apart. The path is built before ScopedEnv changes USERPROFILE,
  // because the pointer from getenv may not outlive that change.
  const std::filesystem::path home = std::filesystem::path(profile) / ("tintorel-home-" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(home / ".codex");
  ScopedEnv env({{"USERPROFILE", home.string()}});
  const std::string original = "model = \"o4\"\r\n\r\n[desktop]\r\nappearanceTheme = \"light\"\r\n\r\n[tools]\r\nweb = true\r\n";
  write_file(home / ".codex" / "config.toml", original);
  const auto config = app::codex_config_path();
  ASSERT_EQ(config, home / ".codex" / "config.toml");
  const auto backup = home / "config.before.toml";

  package::BaseTheme dark;
  // The config starts as light, so writing dark and restoring light both have to change the value.
  dark.mode = "dark";
  const auto written = app::write_codex_appearance("midnight-ink", dark, config, backup);
  ASSERT_TRUE(written) << written.error();
  EXPECT_TRUE(written->config_changed);
  // Equal to the original only if the copy was taken before the config was edited.
  EXPECT_EQ(read_file(backup), original);
  // The backup is the config byte for byte; the edited config has LF line endings
  // throughout and everything else as it was.
  std::string lf = original;
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  const std::string themed = read_file(config);
  EXPECT_THAT(themed, HasSubstr("[desktop]\n"));
  EXPECT_THAT(themed, HasSubstr("appearanceTheme = \"dark\"\n"));
  EXPECT_THAT(themed, HasSubstr("[tools]\nweb = true\n"));
  EXPECT_TRUE(themed.starts_with("model = \"o4\"\n\n[desktop]\n")) << themed;
  EXPECT_EQ(themed.find('\r'), std::string::npos) << themed;

  const auto restored = app::restore_codex_appearance(config, backup);
  ASSERT_TRUE(restored) << restored.error();
  // Restoring brings back the setting, not the bytes: the value is light again, but the line
  // endings stay LF and the blank line before [tools] is gone after the round trip.
  EXPECT_EQ(read_file(config), "model = \"o4\"\n\n[desktop]\nappearanceTheme = \"light\"\n[tools]\nweb = true\n");
  EXPECT_EQ(read_file(backup), original) << "the backup is kept";
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace tintorel::testing
