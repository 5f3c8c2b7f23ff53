/*
 * Runs the local theme library on real files in a temporary folder: listing, finding, installing
 * and deleting packages. Built-in and installed themes lie in two folders, and a listing merges
 * them into one row per theme id. Installing puts a package into the user's folder and removes the
 * id's older files there; deleting removes the id's installed files and clears it from the
 * settings if it was applied. The operations share the fixture's SummaryCache, so the cases also
 * check that cached data never hides a changed file.
 */
#include "state/settings_store.hpp"
#include "log_capture.hpp"
#include "package_builder.hpp"
#include "package/load_package_file.hpp"
#include "package/package_summary.hpp"
#include "temp_dir.hpp"
#include "library/delete_theme.hpp"
#include "library/install_package.hpp"
#include "library/install_staging.hpp"
#include "library/local_themes.hpp"
#include "wine.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace tintorel::app {
namespace {

using ::testing::HasSubstr;
using testing::LogCapture;
using testing::read_file;
using testing::TempDir;
using testing::write_file;
using testing::package_text;

// The values that most listing cases compare, so that they need not spell out a whole
// ThemeMetadata.
struct Row {
  std::string id;
  ThemeSource source;
  std::uint32_t version;
  bool applied;
  bool operator==(const Row&) const = default;
  // GoogleTest prints rows with this when a comparison fails; without it they would appear as raw
  // bytes.
  friend std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.id << '/' << source_name(row.source) << '/' << row.version << (row.applied ? "/applied" : "");
  }
};

// GoogleTest builds a new fixture for each test, so no files, settings or cached summaries pass
// from one case to the next.
class LocalLibraryTest : public ::testing::Test {
 protected:
  // Both paths are declared further down but are already set here, since members are initialised
  // before the constructor's body runs.
  LocalLibraryTest() {
    std::filesystem::create_directories(builtin);
    std::filesystem::create_directories(user);
  }

  // Reads the applied id from the saved settings on each call, so a test that saves settings sees
  // the effect in its next listing. A row without a version makes value() throw, which fails the
  // test.
  std::vector<Row> listed() {
    std::vector<Row> rows;
    for (const ThemeMetadata& row : list_local_themes(paths, builtin, settings.load().applied_theme_id, cache)) {
      rows.push_back({row.id, row.source, row.version.value(), row.is_applied});
    }
    return rows;
  }

  // Built-in and installed files of several ids, and entries that are no theme.
  void write_mixed_library() const {
    write_file(builtin / "forest.tintorel", package_text("forest", 2, "forest"));
    write_file(builtin / "zeta.tintorel", package_text("zeta", 1, "\u00C9clair"));
    write_file(builtin / "ocean.tintorel", package_text("ocean", 3, "Ocean"));
    write_file(user / "ocean-3.tintorel", package_text("ocean", 3, "Ocean"));     // same version: installed wins
    write_file(user / "forest-1.tintorel", package_text("forest", 1, "forest"));  // lower: built-in stays
    write_file(user / "sky-5.tintorel", package_text("sky", 5, "sky"));
    write_file(user / "sky-2.tintorel", package_text("sky", 2, "sky"));
    write_file(user / "notes.txt", package_text("apple", 1, "Apple"));  // content decides, not the name
    write_file(user / ".hidden.tintorel", package_text("hidden", 1, "Hidden"));
    // Names the right format but has no theme and no target, so it must not be listed. The folder
    // on the next line only has a package's name ending.
    write_file(user / "broken.tintorel", "{\"format\":\"tintorel\"}");
    std::filesystem::create_directory(user / "folder.tintorel");
    // A valid package outside both folders: if the listing followed the link, a row with the id
    // linked would appear.
    write_file(root / "elsewhere.tintorel", package_text("linked", 1, "Linked"));
    std::filesystem::create_symlink(root / "elsewhere.tintorel", user / "linked.tintorel");
  }

  // Directory entries come in no fixed order, so the names are sorted before they are compared.
  // Hidden files and subfolders are included, so anything an operation leaves behind shows up.
  std::vector<std::string> user_files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(user)) names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
  }

  // Has to stay the first member: those below build their paths from it, and members are
  // initialised in the order they are declared. It is also destroyed last, after everything that
  // uses the folder.
  TempDir root;
  AppPaths paths = AppPaths::inside(root.path());
  SettingsStore settings{paths};
  std::filesystem::path builtin = root / "resources/themes";
  // Has to be the folder that paths leads to. Tests write here directly, while installs and
  // listings find their folder through paths.
  std::filesystem::path user = root / "local-data" / "themes";
  SummaryCache cache;
};

TEST_F(LocalLibraryTest, ListsOneRowPerIdBuiltInFirstThenByLowerCaseName) {
  if (testing::under_wine()) GTEST_SKIP() << "Wine cannot make the symbolic links this case lists";
  write_mixed_library();
  ASSERT_TRUE(settings.save(AppSettings{.applied_theme_id = "sky"}));

  // zeta is named Éclair and still comes after forest, so an accented letter is not sorted like a
  // plain e. The source counts before the name, which puts apple after both built-in themes.
  const std::vector<Row> expected = {
      {"forest", ThemeSource::builtin, 2, false}, {"zeta", ThemeSource::builtin, 1, false},
      {"apple", ThemeSource::installed, 1, false}, {"ocean", ThemeSource::installed, 3, false},
      {"sky", ThemeSource::installed, 5, true},
  };
  EXPECT_EQ(listed(), expected);
}

TEST_F(LocalLibraryTest, FindingOneThemeChoosesTheRowTheListingShows) {
  if (testing::under_wine()) GTEST_SKIP() << "Wine cannot make the symbolic links this case lists";
  write_mixed_library();
  const auto rows = list_local_themes(paths, builtin, std::nullopt, cache);
  ASSERT_EQ(rows.size(), 5u);  // among them a built-in, an installed-over-built-in and a newest-of-two row
  for (const ThemeMetadata& row : rows) {
    // Listing and finding have to settle the same contests between files alike, or the file used
    // for an id could differ from the row on show.
    const auto found = find_local_theme(paths, builtin, row.id, cache);
    ASSERT_TRUE(found) << row.id;
    EXPECT_EQ(found->location, row.location) << row.id;
    EXPECT_EQ(found->source, row.source) << row.id;
  }
  // Ids are matched by exact case: Ocean is only a display name, and its id is ocean.
  for (const char* absent : {"hidden", "linked", "broken", "Ocean"}) {
    EXPECT_FALSE(find_local_theme(paths, builtin, absent, cache)) << absent;
  }
}

TEST_F(LocalLibraryTest, RowsHaveTheirJsonShape) {
  write_file(user / "ocean-3.tintorel", package_text("ocean", 3, "Ocean"));
  // The two empty arguments stand for no built-in folder and no applied theme.
  const auto rows = list_local_themes(paths, std::nullopt, std::nullopt, cache);
  ASSERT_EQ(rows.size(), 1u);
  // Comparing the whole text makes member order part of the shape, and shows that missing values
  // are written as null, not left out. The location is serialized separately because the
  // backslashes of a Windows path need escaping.
  EXPECT_EQ(boost::json::serialize(to_json(rows[0])),
            "{\"id\":\"ocean\",\"name\":\"Ocean\",\"location\":" +
                boost::json::serialize(boost::json::value((user / "ocean-3.tintorel").string())) +
                ",\"previewImg\":\"data:image/png;base64,QUJD\",\"previewColors\":[\"#0A0B0C\",\"#F7FEE7\",\"#1A2E05\"],"
                "\"isApplied\":false,\"source\":\"installed\",\"version\":3,\"remoteVersion\":null,"
                "\"updateAvailable\":false,\"themeUrl\":null,\"appearance\":\"light\"}");
}

// A row tells the appearance the theme gives Codex when it is a light or a dark one.
TEST_F(LocalLibraryTest, RowsTellTheThemesAppearance) {
  // The test package without a mode set here reads as light, while the unknown mode dim gives
  // null.
  const struct {
    const char* id;
    std::optional<std::string> mode;
    boost::json::value appearance;
  } cases[] = {{"unsaid", std::nullopt, "light"}, {"night", "dark", "dark"}, {"day", "light", "light"},
               {"odd", "dim", nullptr}};
  for (const auto& c : cases) {
    auto package = boost::json::parse(package_text(c.id, 1, c.id)).as_object();
    if (c.mode) package["targets"].at("codex").at("options").at("baseTheme").as_object()["mode"] = *c.mode;
    write_file(user / (std::string(c.id) + ".tintorel"), boost::json::serialize(package));
  }
  const auto rows = list_local_themes(paths, std::nullopt, std::nullopt, cache);
  ASSERT_EQ(rows.size(), std::size(cases));
  for (const auto& row : rows) {
    // Rows come back in the listing's order, not in that of the cases, so each is paired with its
    // case by id.
    const auto& expected = std::ranges::find_if(cases, [&](const auto& c) { return c.id == row.id; })->appearance;
    EXPECT_EQ(to_json(row).at("appearance"), expected) << row.id;
  }
}

TEST_F(LocalLibraryTest, WithoutAUserFolderOnlyBuiltInThemesAreListed) {
  write_file(builtin / "forest.tintorel", package_text("forest", 2, "Forest"));
  // Stands for a machine where the user's data folder cannot be determined. This costs only the
  // installed themes and leaves a warning in the log.
  paths.local_data = std::unexpected("HOME is not set");
  LogCapture log;
  EXPECT_EQ(listed(), (std::vector<Row>{{"forest", ThemeSource::builtin, 2, false}}));
  EXPECT_THAT(log.text(), HasSubstr("user themes dir unavailable: app local data dir: HOME is not set"));
}

TEST_F(LocalLibraryTest, ListingNeverServesAnOutdatedFile) {
  const auto file = user / "ocean.tintorel";
  write_file(file, package_text("ocean", 3, "Ocean"));
  // This first listing fills the cache, so the later ones have an old entry that they could
  // wrongly serve.
  EXPECT_EQ(list_local_themes(paths, std::nullopt, std::nullopt, cache).at(0).name, "Ocean");

  // Same size, same modification time as before: only the change time differs.
  const auto modified = std::filesystem::last_write_time(file);
  // The new name has four letters but five bytes in UTF-8, as many as Ocean, so the file's size
  // stays the same.
  write_file(file, package_text("ocean", 3, "Oca\u00F1"));
  std::filesystem::last_write_time(file, modified);
  EXPECT_EQ(list_local_themes(paths, std::nullopt, std::nullopt, cache).at(0).name, "Oca\u00F1");

  // The rename puts a different file behind the same path, so a cache that went by the path alone
  // would still answer with version 3.
  write_file(root / "next.tintorel", package_text("ocean", 4, "Ocean"));
  std::filesystem::rename(root / "next.tintorel", file);
  EXPECT_EQ(list_local_themes(paths, std::nullopt, std::nullopt, cache).at(0).version, 4u);

  // A file that stops being a package must vanish from the list, not live on as its cached row.
  write_file(file, "{}");
  EXPECT_TRUE(list_local_themes(paths, std::nullopt, std::nullopt, cache).empty());
}

TEST_F(LocalLibraryTest, InstallStoresOneFilePerIdUnderItsOwnName) {
  auto row = install_package_bytes(paths, package_text("ocean", 5, "Ocean"), cache);
  ASSERT_TRUE(row) << row.error();
  // Installing the same version again is allowed and still leaves one file.
  row = install_package_bytes(paths, package_text("ocean", 5, "Ocean"), cache);
  ASSERT_TRUE(row) << row.error();
  EXPECT_EQ(user_files(), std::vector<std::string>{"ocean-5.tintorel"});

  // Version 6 of ocean lies under a name that says nothing about it. It must be removed too, so
  // superseded files are found by the id in their content. The sky package has another id and
  // stays.
  write_file(user / "copy.json", package_text("ocean", 6, "Ocean"));
  write_file(user / "sky-1.tintorel", package_text("sky", 1, "Sky"));
  LogCapture log;
  row = install_package_bytes(paths, package_text("ocean", 7, "Ocean Seven"), cache);
  ASSERT_TRUE(row) << row.error();
  EXPECT_EQ(user_files(), (std::vector<std::string>{"ocean-7.tintorel", "sky-1.tintorel"}));
  EXPECT_THAT(log.text(), HasSubstr("removed superseded theme package"));

  EXPECT_EQ(row->name, "Ocean Seven");
  EXPECT_EQ(row->location, (user / "ocean-7.tintorel").string());
  EXPECT_EQ(row->source, ThemeSource::installed);
  EXPECT_EQ(row->version, 7u);
  EXPECT_EQ(row->preview_img->str(), "data:image/png;base64,QUJD");
}

// A link planted at the name an install writes is replaced, never written through.
TEST_F(LocalLibraryTest, InstallReplacesALinkAtItsNameInsteadOfWritingThroughIt) {
  if (testing::under_wine()) GTEST_SKIP() << "Wine cannot make the symbolic link this case plants";
  write_file(root / "victim", "untouched");
  std::filesystem::create_symlink(root / "victim", user / "ocean-4.tintorel");
  const auto row = install_package_bytes(paths, package_text("ocean", 4, "Ocean"), cache);
  ASSERT_TRUE(row) << row.error();
  EXPECT_EQ(read_file(root / "victim"), "untouched");
  EXPECT_FALSE(std::filesystem::is_symlink(user / "ocean-4.tintorel"));
  EXPECT_EQ(read_file(user / "ocean-4.tintorel"), package_text("ocean", 4, "Ocean"));
  EXPECT_EQ(user_files(), std::vector<std::string>{"ocean-4.tintorel"});
}

// Installing an older version would remove the newer one the user has: refused.
TEST_F(LocalLibraryTest, InstallNeverRemovesANewerVersionOfTheId) {
  // The newer version is in copy.json, so the refusal has to come from the version inside the
  // file, not from a name such as ocean-7.tintorel.
  write_file(user / "copy.json", package_text("ocean", 7, "Ocean"));
  const auto refused = install_package_bytes(paths, package_text("ocean", 2, "Ocean Two"), cache);
  EXPECT_EQ(refused, std::unexpected(std::string("theme `ocean` version 7 is installed, newer than this package's "
                                                 "version 2; delete it first to install an older version")));
  EXPECT_EQ(user_files(), std::vector<std::string>{"copy.json"});
}

// A download made for one catalog entry installs that entry's theme or nothing.
TEST_F(LocalLibraryTest, InstallRefusesAPackageOfAnotherIdThanTheOneAskedFor) {
  write_file(user / "mytheme-1.tintorel", package_text("mytheme", 1, "Mine"));
  // The package may match either of these ids; below, nicer is accepted although it is the second.
  const std::vector<std::string> asked{"nice", "nicer"};
  // Without the check of the id, this version 2 would replace the installed mytheme 1.
  const auto refused = install_package_bytes(paths, package_text("mytheme", 2, "Not nice"), cache, asked);
  EXPECT_EQ(refused, std::unexpected(std::string("the package is theme `mytheme`, not the `nice` or `nicer` it was "
                                                 "asked for; nothing was installed")));
  EXPECT_EQ(user_files(), std::vector<std::string>{"mytheme-1.tintorel"});

  const auto row = install_package_bytes(paths, package_text("nicer", 1, "Nicer"), cache, asked);
  ASSERT_TRUE(row) << row.error();
  EXPECT_EQ(user_files(), (std::vector<std::string>{"mytheme-1.tintorel", "nicer-1.tintorel"}));
}

// The bytes are read once: the package's warnings appear once, naming the installed
// file, and neither superseding nor the next listing reads the new file back.
TEST_F(LocalLibraryTest, InstallReadsThePackageOnce) {
  // Gives the install an older file to supersede, the step after which the new file might be read
  // back.
  write_file(user / "ocean-1.tintorel", package_text("ocean", 1, "Ocean"));
  auto package = boost::json::parse(package_text("ocean", 2, "Ocean")).as_object();
  package["targets"].as_object()["foo"] = {{"css", "a{}"}};
  // One character above the limit. The install still succeeds, but the row has no preview image
  // and a warning is logged.
  const std::size_t chars = package::max_preview_base64_chars + 1;
  package["assets"] = {{"images", {{"hero", {{"filename", "h.png"}, {"base64", std::string(chars, 'A')}}}}}};

  LogCapture log;
  const auto row = install_package_bytes(paths, boost::json::serialize(package), cache);
  ASSERT_TRUE(row) << row.error();
  EXPECT_FALSE(row->preview_img);
  EXPECT_EQ(user_files(), std::vector<std::string>{"ocean-2.tintorel"});
  // A listing that read the file again would log its warnings a second time. The log is therefore
  // taken only after this, and the counts of one below cover the install and the listing together.
  EXPECT_EQ(list_local_themes(paths, std::nullopt, std::nullopt, cache).size(), 1u);

  const std::string text = log.text();
  const auto count = [&](std::string_view line) {
    int found = 0;
    for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++found;
    return found;
  };
  const std::string installed = (user / "ocean-2.tintorel").string();
  EXPECT_EQ(count("preview art too large"), 1) << text;
  // The bytes are judged before they have their final name, yet the warning must give the path at
  // which the user will find the file.
  EXPECT_EQ(count(fmt::format("preview art too large ({} base64 chars) in {},", chars, installed)), 1) << text;
  EXPECT_EQ(count("skipping unsupported package target `foo` in " + installed + "\n"), 1) << text;
}

TEST_F(LocalLibraryTest, RefusedInstallsLeaveTheFolderAsItWas) {
  ASSERT_TRUE(install_package_bytes(paths, package_text("ocean", 3, "Ocean"), cache));
  const std::string working = read_file(user / "ocean-3.tintorel");
  const std::string invalid =
      "file is not a valid theme package (expected JSON with format tintorel, theme, and targets.codex)";
  // The first content is one byte too long and also no package, since it is all spaces. That it
  // gets the size error shows the limit is applied before the content is judged.
  struct {
    std::string content, error;
  } cases[] = {
      {std::string(package::max_package_bytes + 1, ' '), "theme package exceeds 30MB limit"},
      {R"({"format":"other"})", invalid},
      {"not json", invalid},
      {package_text("ocean", 3, "Ocean", "@import 'x.css';"),
       "targets.codex.css contains an external resource; only embedded data URLs are supported"},
  };
  for (const auto& c : cases) {
    const auto row = install_package_bytes(paths, c.content, cache);
    ASSERT_FALSE(row) << c.error;
    EXPECT_EQ(row.error(), c.error);
    EXPECT_EQ(user_files(), std::vector<std::string>{"ocean-3.tintorel"}) << c.error;
    // The file's name alone would not prove enough: the last case has the same id and version, so
    // had it been accepted it would have overwritten this very file.
    EXPECT_EQ(read_file(user / "ocean-3.tintorel"), working);
  }
}

TEST_F(LocalLibraryTest, InstallsAndListingsRemoveStagingFilesThatACrashLeftBehind) {
  if (testing::under_wine()) GTEST_SKIP() << "Wine cannot make the symbolic links this case lists";
  using namespace std::chrono_literals;
  const auto now = std::filesystem::file_time_type::clock::now();
  // Sets the modification time by hand, because the cleanup goes by age and a test cannot wait for
  // a file to grow old.
  const auto leave = [&](const std::string& name, std::filesystem::file_time_type written) {
    write_file(user / name, "{\"format\":");
    std::filesystem::last_write_time(user / name, written);
  };
  struct {
    const char* trigger;
    // A failed ASSERT inside one of these functions leaves only that function, so the checks after
    // run() are still made.
    std::function<void()> run;
    std::vector<std::string> left;
  } cases[] = {
      {"listing", [&] { listed(); }, {}},
      {"install", [&] { ASSERT_TRUE(install_package_bytes(paths, package_text("ocean", 1, "Ocean"), cache)); },
       {"ocean-1.tintorel"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.trigger);
    // Starts each case with an empty folder; otherwise the second would find what the first left.
    std::filesystem::remove_all(user);
    std::filesystem::create_directories(user);
    // This file and the next lie one minute to either side of the age limit, so only this one may
    // be removed.
    leave(".install-1.tintorel", now - stale_staging_age - 1min);
    leave(".install-2.tintorel", now - stale_staging_age + 1min);  // another install may be writing it
    // From here on the names or kinds are almost right: an extra ending, an x for the number, a
    // link and a folder. They are dated an hour back and must stay all the same.
    leave(".install-3.tintorel.part", now - 1h);
    leave(".install-x.tintorel", now - 1h);
    leave("old-target", now - 1h);
    // The link leads to a regular file an hour old, so a cleanup that followed links would take it
    // for a leftover. Both the link and its target must remain.
    std::filesystem::create_symlink(user / "old-target", user / ".install-4.tintorel");
    std::filesystem::create_directory(user / ".install-5.tintorel");
    std::filesystem::last_write_time(user / ".install-5.tintorel", now - 1h);

    c.run();
    std::vector<std::string> expected = {".install-2.tintorel", ".install-3.tintorel.part", ".install-4.tintorel",
                                         ".install-5.tintorel", ".install-x.tintorel",      "old-target"};
    // Adds what the run itself stores: nothing for a listing, the new package for an install.
    expected.insert(expected.end(), c.left.begin(), c.left.end());
    std::ranges::sort(expected);
    EXPECT_EQ(user_files(), expected);
  }
}

TEST_F(LocalLibraryTest, DeleteRefusesWhatIsNotAnInstalledTheme) {
  write_file(builtin / "forest.tintorel", package_text("forest", 2, "Forest"));
  // Two different refusals: this id exists but only as a built-in theme, while the next one is not
  // known at all.
  EXPECT_EQ(delete_installed_theme(paths, settings, builtin, "forest", cache).error(),
            "only installed themes can be deleted (built-in themes are protected)");
  EXPECT_EQ(delete_installed_theme(paths, settings, builtin, "nothing", cache).error(), "theme id `nothing` not found");
  EXPECT_TRUE(std::filesystem::exists(builtin / "forest.tintorel"));
}

TEST_F(LocalLibraryTest, DeleteRemovesEveryFileOfTheIdAndClearsTheAppliedTheme) {
  // A built-in version of the same id is hidden by the installed version 3. Once that is deleted,
  // the id stays in the list with this built-in row.
  write_file(builtin / "ocean.tintorel", package_text("ocean", 1, "Ocean"));
  write_file(user / "ocean-3.tintorel", package_text("ocean", 3, "Ocean"));
  write_file(user / "ocean-old.json", package_text("ocean", 2, "Ocean"));
  write_file(user / "sky-1.tintorel", package_text("sky", 1, "Sky"));
  // Not a package but a file in a subfolder named after the id. user_files() also lists folders,
  // so the check below requires the whole .extracted folder to be gone.
  write_file(user / ".extracted/ocean/hero.png", "x");
  ASSERT_TRUE(settings.save(AppSettings{.applied_theme_id = "ocean"}));

  const auto deleted = delete_installed_theme(paths, settings, builtin, "ocean", cache);
  ASSERT_TRUE(deleted) << deleted.error();
  EXPECT_EQ(user_files(), std::vector<std::string>{"sky-1.tintorel"});
  EXPECT_FALSE(settings.load().applied_theme_id);
  EXPECT_EQ(listed(), (std::vector<Row>{{"ocean", ThemeSource::builtin, 1, false}, {"sky", ThemeSource::installed, 1, false}}));

  // Here ocean exists only as a built-in theme and is applied again, so that deleting sky has a
  // foreign setting it could wrongly clear.
  ASSERT_TRUE(settings.save(AppSettings{.applied_theme_id = "ocean"}));
  ASSERT_TRUE(delete_installed_theme(paths, settings, builtin, "sky", cache));
  EXPECT_EQ(settings.load().applied_theme_id, "ocean");  // another theme's setting stays
}

}  // namespace
}  // namespace tintorel::app
