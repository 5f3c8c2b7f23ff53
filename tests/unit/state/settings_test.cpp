/*
 * Saves, loads and updates settings in a temporary set of folders and compares both the
 * AppSettings values and the exact text of settings.json. Loading gives settings in every case
 * tried, falling back to defaults, while saving and updating can fail and then give a message. The
 * store is also checked against changes made behind its back, so the file and not the object holds
 * the truth.
 */
#include "state/settings_store.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

namespace tintorel::app {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Members are built in the order declared: the folder first, then the paths inside it, then the
// store that uses them. Each test gets a fresh set, so no settings file exists at its start.
class SettingsTest : public ::testing::Test {
 protected:
  TempDir root;
  AppPaths paths = AppPaths::inside(root.path());
  std::filesystem::path file = root / "app-data/settings.json";
  SettingsStore store{paths};
};

TEST_F(SettingsTest, MissingFileGivesDefaultsAndCreatesNothingButTheFolder) {
  EXPECT_EQ(store.load(), AppSettings{});
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SettingsTest, ReadsStrictlyAndFallsBackToDefaultsOnAnyFault) {
  const AppSettings defaults;
  // Two kinds of fault are told apart. A port such as 80 that is a valid number but below 1024
  // becomes 9335 while the theme "kept" stays. A wrong type, a repeated key, a missing cdpPort or
  // text after the object discards everything, so "sunset" without a port is lost too. Unknown
  // keys are ignored, and null for keepThemedWhenClosed counts as its default, true.
  struct {
    const char* text;
    AppSettings expected;
  } cases[] = {
      {R"({"cdpPort": 9444, "appliedThemeId": "sunset"})", {9444, "sunset"}},
      {R"(  {"appliedThemeId": null, "cdpPort": 65535, "other": [1]}  )", {65535, std::nullopt}},
      {R"({"cdpPort": 2000})", {2000, std::nullopt}},
      {R"({"cdpPort": 80, "appliedThemeId": "kept"})", {9335, "kept"}},
      {R"({"cdpPort": 0})", {9335, std::nullopt}},
      {R"({"cdpPort": 2000, "keepThemedWhenClosed": false, "startCodexThemed": true, "restartCodexToApply": true})",
       {2000, std::nullopt, false, true, true}},
      {R"({"cdpPort": 2000, "keepThemedWhenClosed": null})", {2000, std::nullopt}},
      {R"({"cdpPort": 2000, "startCodexThemed": "yes"})", defaults},
      {R"({"appliedThemeId": "sunset"})", defaults},
      {R"({"cdpPort": 9444} {"cdpPort": 9555})", defaults},
      {R"({"cdpPort": 70000})", defaults},
      {R"({"cdpPort": 9444, "cdpPort": 9555})", defaults},
      {R"({"cdpPort": "9444"})", defaults},
      {R"({"cdpPort": 9444.5})", defaults},
      {R"({"cdpPort": 9444, "appliedThemeId": 7})", defaults},
      {R"([9444])", defaults},
      {"", defaults},
      {"{\"cdpPort\": 94", defaults},
  };
  for (const auto& c : cases) {
    write_file(file, c.text);
    EXPECT_EQ(store.load(), c.expected) << c.text;
    EXPECT_EQ(read_file(file), c.text) << "a bad file is never rewritten by loading";
  }
}

TEST_F(SettingsTest, SavesPrettyJsonInKeyOrderThroughARename) {
  // Every key is written even at its default, and an absent theme becomes null, so the file always
  // shows the full set.
  ASSERT_TRUE(store.save({9335, std::nullopt}));
  EXPECT_EQ(read_file(file),
            "{\n  \"cdpPort\": 9335,\n  \"appliedThemeId\": null,\n  \"keepThemedWhenClosed\": true,\n"
            "  \"startCodexThemed\": false,\n  \"restartCodexToApply\": false\n}");

  // The quotes in the theme id must be escaped on the way out and come back unchanged, which the
  // load below confirms.
  ASSERT_TRUE(store.save({1024, "neon \"night\"", false, true, true}));
  EXPECT_EQ(read_file(file),
            "{\n  \"cdpPort\": 1024,\n  \"appliedThemeId\": \"neon \\\"night\\\"\",\n  \"keepThemedWhenClosed\": false,\n"
            "  \"startCodexThemed\": true,\n  \"restartCodexToApply\": true\n}");
  EXPECT_EQ(store.load(), (AppSettings{1024, "neon \"night\"", false, true, true}));

  // A save replaces the file through a rename: a second name of the old file keeps its
  // text, where a write in place would change it (and a crash would leave half a file).
  const auto second_name = root / "app-data/settings.json.link";
  std::filesystem::create_hard_link(file, second_name);
  const auto before = read_file(second_name);
  ASSERT_TRUE(store.save({2048, std::nullopt}));
  EXPECT_EQ(read_file(second_name), before);
  EXPECT_EQ(store.load(), (AppSettings{2048, std::nullopt}));
  // The extra name has to go before the count, or it would be taken for a leftover temporary file.
  std::filesystem::remove(second_name);

  const auto entries = std::distance(std::filesystem::directory_iterator(file.parent_path()), {});
  EXPECT_EQ(entries, 1) << "no temporary file is left beside settings.json";
}

TEST_F(SettingsTest, RefusesAPortBelow1024AndWritesNothing) {
  // 1023 is the highest port refused, while 1024 was saved above. Loading would have replaced such
  // a port silently, but saving reports it before touching the disk.
  const auto saved = store.save({1023, std::nullopt});
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "invalid CDP port 1023 (allowed 1024\u201365535)");
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SettingsTest, ReportsFoldersThatCannotBeMadeOrWritten) {
  // A plain file holds the folder's name, so making the folder fails and the error names that
  // step, not the writing of the file.
  write_file(root / "app-data", "a file where the folder should be");
  const auto blocked = store.save({});
  ASSERT_FALSE(blocked);
  EXPECT_TRUE(blocked.error().starts_with("create app data dir: ")) << blocked.error();

  std::filesystem::remove(root / "app-data");
  std::filesystem::create_directories(file);  // a folder named settings.json cannot be replaced by a file
  const auto refused = store.save({});
  ASSERT_FALSE(refused);
#ifdef _WIN32
  // The system's sentence for a folder in the way: "Access is denied." (Wine: "Access denied").
  const std::string shown = std::filesystem::path(file).make_preferred().string();
  EXPECT_TRUE(refused.error().starts_with("write settings " + shown + ": Access")) << refused.error();
#else
  EXPECT_EQ(refused.error(), "write settings " + file.string() + ": Is a directory");
#endif

  // A folder in AppPaths may hold an error in place of a path. That error must come through with
  // the name of the folder in front, and only for the call that needs that folder: first the data
  // folder, then the local data folder.
  const AppPaths unnamed{std::unexpected(std::string("HOME is not set")), root.path(), root.path()};
  EXPECT_EQ(SettingsStore(unnamed).save({}).error(), "app data dir: HOME is not set");
  EXPECT_EQ(user_themes_dir(AppPaths{root.path(), std::unexpected(std::string("HOME is not set")), root.path()}).error(),
            "app local data dir: HOME is not set");
}

TEST_F(SettingsTest, EveryLoadSeesTheFileAsItIsNow) {
  ASSERT_TRUE(store.save({9444, "sunset"}));
  EXPECT_EQ(store.load(), (AppSettings{9444, "sunset"}));

  // A second store on the same paths stands for another process. The first store must notice its
  // save, then the broken text, then the removal, so it may not answer from remembered settings.
  SettingsStore other_process{paths};
  ASSERT_TRUE(other_process.save({9555, std::nullopt}));
  EXPECT_EQ(store.load(), (AppSettings{9555, std::nullopt}));

  write_file(file, "not json");
  EXPECT_EQ(store.load(), AppSettings{});
  std::filesystem::remove(file);
  EXPECT_EQ(store.load(), AppSettings{});
}

TEST_F(SettingsTest, UpdateChangesOneFieldAndKeepsTheOther) {
  ASSERT_TRUE(store.save({9444, "sunset"}));
  // The callback edits the settings as loaded and sees only one field, so "sunset" surviving shows
  // the rest was read from the file first. The value returned must match what was written.
  const auto updated = store.update([](AppSettings& settings) { settings.cdp_port = 2048; });
  ASSERT_TRUE(updated) << updated.error();
  EXPECT_EQ(*updated, (AppSettings{2048, "sunset"}));
  EXPECT_EQ(settings_from_text(read_file(file)), (AppSettings{2048, "sunset"}));

  // The change is checked like any save: port 80 is refused and the file keeps 2048.
  const auto refused = store.update([](AppSettings& settings) { settings.cdp_port = 80; });
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "invalid CDP port 80 (allowed 1024\u201365535)");
  EXPECT_EQ(store.load(), (AppSettings{2048, "sunset"}));
}

}  // namespace
}  // namespace tintorel::app
