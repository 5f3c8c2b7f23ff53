// The Windows installer under Wine's Windows Installer (msiexec), in a Wine prefix of
// the test's own: what a user sees in Program Files, the Start menu and Installed apps
// after an install, an upgrade, a refused downgrade and an uninstall.

#include "process.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

namespace tintorel::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* wine = "/usr/lib/wine/wine64";
constexpr const char* wine_server = "/usr/lib/wine/wineserver";

class WindowsInstaller : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(wine)) << "wine64 is missing (scripts/setup.sh installs it)";
  }
  void TearDown() override { run_process({wine_server, "-k"}, environment()); }

  // Wine's own files stay in the test's folder: the prefix, and a home of its own, with
  // no desktop menu entries made for the Start menu's shortcuts.
  std::map<std::string, std::string> environment() const {
    return {{"WINEPREFIX", (folder / "prefix").string()},
            {"HOME", (folder / "home").string()},
            {"XDG_CONFIG_HOME", ""},
            {"XDG_DATA_HOME", ""},
            {"XDG_CACHE_HOME", ""},
            {"WINEDLLOVERRIDES", "winemenubuilder.exe=d"},
            {"WINEDEBUG", "-all"},
            {"DISPLAY", ""}};
  }

  // The installer of `version` around `program`; its path.
  fs::path installer(const std::string& version, const std::string& program) {
    const fs::path exe = folder / ("tintorel-" + version + ".exe");
    const fs::path msi = folder / ("tintorel-" + version + ".msi");
    write_file(exe, program);
    const auto made = run_process({"/bin/bash", TINTOREL_SOURCE_DIR "/scripts/package-msi.sh", "--program",
                                   exe.string(), "--themes", TINTOREL_BUILD_DIR "/app/themes", "--version", version,
                                   "--out", msi.string()});
    EXPECT_EQ(made.exit_code, 0) << made.err;
    return msi;
  }

  ProcessResult msiexec(const std::string& action, const fs::path& msi) {
    return run_process({wine, "msiexec", action, "Z:" + msi.string(), "/qn"}, environment(), {},
                       std::chrono::seconds(120));
  }

  // DisplayVersion of each "Tintorel" entry under Installed apps.
  std::vector<std::string> installed_versions() {
    const auto listed = run_process(
        {wine, "reg", "query", R"(HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall)", "/s"}, environment());
    std::vector<std::string> versions;
    std::istringstream stream(listed.out);
    bool tintorel = false;
    static const std::regex value(R"(^\s+(\S+)\s+REG_\w+\s+(.*?)\r?$)");
    for (std::string line; std::getline(stream, line);) {
      std::smatch match;
      if (line.starts_with("HKEY_")) tintorel = false;
      if (!std::regex_match(line, match, value)) continue;
      if (match[1] == "DisplayName") tintorel = match[2] == "Tintorel";
      if (match[1] == "DisplayVersion" && tintorel) versions.push_back(match[2]);
    }
    return versions;
  }

  bool start_menu_entry() const {
    for (const auto& entry : fs::recursive_directory_iterator(folder / "prefix/drive_c")) {
      if (entry.path().filename() == "Tintorel.lnk" && entry.path().parent_path().filename() == "Programs") return true;
    }
    return false;
  }

  TempDir folder;
  const fs::path program_files = folder / "prefix/drive_c/Program Files/Tintorel";
  const std::string stand_in = read_file(TINTOREL_WINDOWS_STAND_IN);
};

TEST_F(WindowsInstaller, InstallsUpgradesInPlaceRefusesADowngradeAndUninstallsCleanly) {
  // The pre-release and its release carry the same numbers, 2.5.0.
  const auto pre_release = installer("2.5.0-rc.1", stand_in);
  const auto release = installer("2.5.0", stand_in + "release build");
  const auto older = installer("2.4.1", stand_in + "older build");

  ASSERT_EQ(msiexec("/i", pre_release).exit_code, 0);
  EXPECT_EQ(read_file(program_files / "tintorel.exe"), stand_in);
  for (const auto& theme : fs::directory_iterator(TINTOREL_BUILD_DIR "/app/themes")) {
    EXPECT_EQ(read_file(program_files / "themes" / theme.path().filename()), read_file(theme.path()));
  }
  EXPECT_TRUE(start_menu_entry());
  EXPECT_EQ(installed_versions(), std::vector<std::string>{"2.5.0"});

  ASSERT_EQ(msiexec("/i", release).exit_code, 0);
  EXPECT_EQ(read_file(program_files / "tintorel.exe"), stand_in + "release build");
  EXPECT_EQ(installed_versions(), std::vector<std::string>{"2.5.0"}) << "the pre-release was not replaced";

  EXPECT_NE(msiexec("/i", older).exit_code, 0);
  EXPECT_EQ(read_file(program_files / "tintorel.exe"), stand_in + "release build");
  EXPECT_EQ(installed_versions(), std::vector<std::string>{"2.5.0"});

  ASSERT_EQ(msiexec("/x", release).exit_code, 0);
  EXPECT_FALSE(fs::exists(program_files));
  EXPECT_FALSE(start_menu_entry());
  EXPECT_TRUE(installed_versions().empty());
}

}  // namespace
}  // namespace tintorel::testing
