// A release as scripts/release.sh makes it for both platforms: the manifest the
// programs read, the signatures they verify, and the Windows installer as the
// installer's own tools list it (msitools' msiinfo).

#include "minisign_key.hpp"
#include "process.hpp"
#include "temp_dir.hpp"
#include "update/minisign.hpp"
#include "update/release_manifest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

namespace tintorel::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

// The scripts take their themes from this folder and the tests read the expected names and sizes
// from it, so a theme added to the build needs no change here.
const fs::path built_themes = fs::path(TINTOREL_BUILD_DIR) / "app/themes";
// Windows Installer finds related products by this code, so it has to stay the same in every
// release; with another one, an installer would not find the version already there.
constexpr const char* upgrade_code = "{3224C2D6-1C49-4F8B-AEC2-5361004D919B}";

std::vector<std::string> built_theme_files() {
  std::vector<std::string> names;
  // The iteration order is unspecified, so callers must not depend on it; the one caller here
  // fills a map.
  for (const auto& entry : fs::directory_iterator(built_themes)) names.push_back(entry.path().filename().string());
  return names;
}

std::vector<std::string> tab_fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream stream(line);
  for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
  // getline gives no last field when the line ends in a tab: "a\tb\t" yields only a and b, and
  // this adds the empty third. Without it a row whose last column is empty would be one field
  // short.
  if (line.ends_with('\t')) fields.emplace_back();
  return fields;
}

// The rows of one table of an installer, as `msiinfo export` writes them: three lines
// of column names, types and keys, then a line a row, fields between tabs.
std::vector<std::vector<std::string>> msi_rows(const fs::path& msi, const std::string& table) {
  const auto exported = run_process({"/usr/bin/msiinfo", "export", msi.string(), table});
  // An EXPECT, since ASSERT cannot be used in a function that returns a value. After a failed
  // export the rows may be missing, and the callers' at() then throws, which also fails the test.
  EXPECT_EQ(exported.exit_code, 0) << exported.err;
  std::vector<std::vector<std::string>> rows;
  std::istringstream stream(exported.out);
  int line_number = 0;
  for (std::string line; std::getline(stream, line);) {
    // A carriage return left in place would end up in the last field of the row and break exact
    // comparisons.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (++line_number > 3) rows.push_back(tab_fields(line));
  }
  return rows;
}

std::map<std::string, std::string> msi_properties(const fs::path& msi) {
  std::map<std::string, std::string> properties;
  // Column 0 is the property's name and column 1 its value.
  for (const auto& row : msi_rows(msi, "Property")) properties[row.at(0)] = row.at(1);
  return properties;
}

// Each test gets its own folder and its own signing key, so nothing one test makes is visible to
// another.
class ReleaseScript : public ::testing::Test {
 protected:
  // scripts/release.sh with both programs given; the path of its output folder.
  fs::path release(const std::string& version) {
    const fs::path out = folder / ("release-" + version);
    // A second release in the same test overwrites this program, while the output folders stay
    // apart by version.
    write_file(folder / "linux-program", "#!/bin/sh\necho 'tintorel " + version + "'\n");
    const auto made = run_process({"/bin/bash", TINTOREL_SOURCE_DIR "/scripts/release.sh", "--version", version,
                                   "--binary", (folder / "linux-program").string(), "--windows-binary",
                                   TINTOREL_WINDOWS_STAND_IN, "--windows-themes", built_themes.string(),
                                   "--secret-key", key.secret_file().string(), "--base-url",
                                   "https://releases.example/download/", "--out", out.string()});
    EXPECT_EQ(made.exit_code, 0) << made.err;
    return out;
  }

  TempDir folder;
  // Declared after the folder because it is made inside it; members are initialized in the order
  // of their declaration.
  MinisignKey key{folder.path()};
};

TEST_F(ReleaseScript, TheManifestNamesBothPlatformsEachSignedForItsTarget) {
  const fs::path out = release("2.4.1");
  const auto manifest = update::read_release_manifest(read_file(out / "latest.json"));
  ASSERT_TRUE(manifest) << manifest.error();
  EXPECT_EQ(manifest->version, "2.4.1");
  const auto trusted = update::read_minisign_public_key(key.configured());
  ASSERT_TRUE(trusted) << trusted.error();

  const std::map<std::string, std::string> artifacts = {{"linux-x86_64", "tintorel-2.4.1-linux-x86_64"},
                                                        {"windows-x86_64", "tintorel-2.4.1-windows-x86_64.msi"}};
  // Equal sizes here, with every expected target found in the loop, mean that the manifest names
  // no further platform.
  ASSERT_EQ(manifest->platforms.size(), artifacts.size());
  for (const auto& [target, name] : artifacts) {
    SCOPED_TRACE(target);
    ASSERT_TRUE(manifest->platforms.contains(target));
    const auto& published = manifest->platforms.at(target);
    EXPECT_EQ(published.url, "https://releases.example/download/" + name);
    EXPECT_EQ(published.signature, read_file(out / (name + ".minisig")));
    const std::string bytes = read_file(out / name);
    // The signature checked is the one in the manifest, over the bytes of the published file.
    // Success returns the signed comment, which must name version and target, for example
    // "tintorel 2.4.1 linux-x86_64", so a signature made for one platform does not pass for the
    // other.
    const auto comment = update::verify_minisign(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, published.signature, *trusted);
    ASSERT_TRUE(comment) << comment.error();
    EXPECT_EQ(*comment, "tintorel 2.4.1 " + target);
  }
}

TEST_F(ReleaseScript, TheInstallerPutsTheProgramAndThemesInProgramFilesWithAStartMenuEntry) {
  const fs::path msi = release("2.4.1") / "tintorel-2.4.1-windows-x86_64.msi";

  // Directory: id → {parent, name}.
  std::map<std::string, std::pair<std::string, std::string>> folders;
  for (const auto& row : msi_rows(msi, "Directory")) folders[row.at(0)] = {row.at(1), row.at(2)};
  // Walks from a folder up to the row without a parent, putting each name in front; that root's
  // own name is left out. For the program's folder the path grows from "Tintorel/" to
  // "./Tintorel/", then TARGETDIR has no parent and the loop ends. An unknown id makes at() throw.
  const auto path_of = [&](std::string id) {
    std::string path;
    for (; !folders.at(id).first.empty(); id = folders.at(id).first) path = folders.at(id).second + "/" + path;
    return path;
  };
  std::map<std::string, std::string> component_folder;
  // Column 2 of a component is the folder it installs to, which is how a file, knowing only its
  // component, gets its path.
  for (const auto& row : msi_rows(msi, "Component")) component_folder[row.at(0)] = row.at(2);

  // File: name, component, size. Each file where it goes, at its size.
  std::map<std::string, std::string> installed;
  for (const auto& row : msi_rows(msi, "File")) {
    installed[path_of(component_folder.at(row.at(1))) + row.at(2)] = row.at(3);
  }
  std::map<std::string, std::string> expected = {
      {"./Tintorel/tintorel.exe", std::to_string(fs::file_size(TINTOREL_WINDOWS_STAND_IN))}};
  for (const auto& theme : built_theme_files()) {
    expected["./Tintorel/themes/" + theme] = std::to_string(fs::file_size(built_themes / theme));
  }
  // Whole maps are compared, so a file too many fails just as a missing one or a wrong size does.
  EXPECT_EQ(installed, expected);
  // "." is the folder Windows names: 64-bit Program Files, the Start menu's programs.
  EXPECT_EQ(folders.at("ProgramFiles64Folder").first, "TARGETDIR");
  // The paths above would look the same if two folder rows were both named "Tintorel" under the
  // same parent, so the rows themselves are counted.
  ASSERT_EQ(std::ranges::count(folders, std::string("Tintorel"), [](const auto& f) { return f.second.second; }), 1);
  EXPECT_EQ(folders.at(component_folder.at("Program")).first, "ProgramFiles64Folder");

  const auto shortcuts = msi_rows(msi, "Shortcut");
  ASSERT_EQ(shortcuts.size(), 1u);
  EXPECT_EQ(shortcuts[0].at(1), "ProgramMenuFolder");
  EXPECT_EQ(shortcuts[0].at(2), "Tintorel");
  // Windows Installer replaces a folder id in square brackets with that folder's path at install
  // time, so the shortcut follows the program wherever it is put.
  EXPECT_EQ(shortcuts[0].at(4), "[" + component_folder.at("Program") + "]tintorel.exe");

  // One install for the machine, listed under Installed apps with the release's numbers.
  const auto properties = msi_properties(msi);
  EXPECT_EQ(properties.at("ALLUSERS"), "1");
  EXPECT_EQ(properties.at("ProductName"), "Tintorel");
  EXPECT_EQ(properties.at("ProductVersion"), "2.4.1");
  // This property would hide the program from the list of installed apps.
  EXPECT_FALSE(properties.contains("ARPSYSTEMCOMPONENT"));
  // An update never restarts the computer on its own.
  EXPECT_EQ(properties.at("REBOOT"), "ReallySuppress");
  // Platform and language are in the summary information, which is no table and so needs its own
  // msiinfo command.
  const auto summary = run_process({"/usr/bin/msiinfo", "suminfo", msi.string()});
  EXPECT_NE(summary.out.find("Template: x64;1033"), std::string::npos) << summary.out;
}

// Makes two releases and reads from the newer one how it replaces the older. In its first Upgrade
// row the highest version is not included, so 2.5.1 as the limit still covers 2.5.0 itself; in the
// second the lowest is not included, so only versions above 2.5.0 count as newer.
TEST_F(ReleaseScript, EachReleaseFindsTheInstalledOneByTheSameUpgradeCode) {
  const fs::path older = release("2.4.1") / "tintorel-2.4.1-windows-x86_64.msi";
  // A pre-release carries its numbers alone.
  const fs::path newer = release("2.5.0-rc.1") / "tintorel-2.5.0-rc.1-windows-x86_64.msi";
  const auto older_properties = msi_properties(older);
  const auto newer_properties = msi_properties(newer);
  EXPECT_EQ(older_properties.at("UpgradeCode"), upgrade_code);
  EXPECT_EQ(newer_properties.at("UpgradeCode"), upgrade_code);
  EXPECT_EQ(newer_properties.at("ProductVersion"), "2.5.0");
  // The installers share the upgrade code but need different product codes, or Windows Installer
  // would take them for the same product instead of an upgrade.
  EXPECT_NE(older_properties.at("ProductCode"), newer_properties.at("ProductCode"));

  // Upgrade: code, lowest, highest, language, attributes (256: the lowest included,
  // 2: only detect), remove, property. Every release up to 2.5.0 is removed first, the
  // same numbers included; a newer one stops the installer.
  EXPECT_THAT(msi_rows(newer, "Upgrade"),
              UnorderedElementsAreArray({ElementsAre(upgrade_code, "0.0.0", "2.5.1", "", "256", "", "OLDER_INSTALLED"),
                                         ElementsAre(upgrade_code, "2.5.0", "", "", "2", "", "NEWER_INSTALLED")}));
  // A launch condition must be true for the installation to go on. The second Upgrade row sets
  // NEWER_INSTALLED when it finds a newer version, which makes this one false and shows the
  // message.
  EXPECT_THAT(msi_rows(newer, "LaunchCondition"),
              ElementsAre(ElementsAre("NOT NEWER_INSTALLED", "A newer version of Tintorel is already installed.")));
  std::map<std::string, int> sequence;
  // Column 2 is the sequence number; actions run in ascending order of it.
  for (const auto& row : msi_rows(newer, "InstallExecuteSequence")) sequence[row.at(0)] = std::stoi(row.at(2));
  ASSERT_TRUE(sequence.contains("RemoveExistingProducts"));
  // Directly after validation the old version is removed before files of the new one are
  // installed.
  EXPECT_EQ(sequence.at("RemoveExistingProducts"), sequence.at("InstallValidate") + 1);
}

// The first number may be 255 at most, so 256.0.0 is one past the limit. The script must exit with
// 1, print exactly this message and leave no installer behind.
TEST(ReleaseInstallerVersion, AVersionTheInstallerCannotCarryIsRefused) {
  TempDir folder;
  const auto made = run_process({"/bin/bash", TINTOREL_SOURCE_DIR "/scripts/package-msi.sh", "--program",
                                 TINTOREL_WINDOWS_STAND_IN, "--themes", built_themes.string(), "--version", "256.0.0",
                                 "--out", (folder / "tintorel.msi").string()});
  EXPECT_EQ(made.exit_code, 1);
  EXPECT_EQ(made.err, "package-msi: the version \"256.0.0\" is too large for a Windows installer (at most "
                      "255.255.65534)\n");
  EXPECT_FALSE(fs::exists(folder / "tintorel.msi"));
}

}  // namespace
}  // namespace tintorel::testing
