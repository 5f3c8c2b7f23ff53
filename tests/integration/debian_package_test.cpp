// The Debian package of this build tree as scripts/package-deb.sh makes it: its control
// data and files as dpkg-deb lists them, apt's view of its dependencies, and a copy
// installed by dpkg into a scratch root.

#include "minisign_key.hpp"
#include "process.hpp"
#include "temp_dir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace tintorel::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const fs::path build_tree = TINTOREL_BUILD_DIR;

std::vector<std::string> output_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::string control_field(const fs::path& deb, const std::string& field) {
  const auto shown = run_process({"/usr/bin/dpkg-deb", "--field", deb.string(), field});
  EXPECT_EQ(shown.exit_code, 0) << shown.err;
  return shown.out.empty() ? "" : shown.out.substr(0, shown.out.size() - 1);
}

// The Debian packages that hold the shared libraries the program names (DT_NEEDED), as
// this system resolves and dpkg registers them.
std::set<std::string> packages_of_needed_libraries(const fs::path& program) {
  const auto dynamic = run_process({"/usr/bin/objdump", "-p", program.string()});
  const auto resolved = run_process({"/usr/bin/ldd", program.string()});
  static const std::regex needed(R"(^\s*NEEDED\s+(\S+)$)");
  std::set<std::string> packages;
  for (const auto& line : output_lines(dynamic.out)) {
    std::smatch match;
    if (!std::regex_match(line, match, needed)) continue;
    // "libc.so.6 => /lib/x86_64-linux-gnu/libc.so.6 (0x…)", or the loader's own path.
    std::string library;
    for (const auto& ldd_line : output_lines(resolved.out)) {
      std::istringstream words(ldd_line);
      std::string name, arrow, path;
      words >> name >> arrow >> path;
      if (name == match[1].str() && arrow == "=>") library = path;
      if (name.starts_with('/') && fs::path(name).filename() == match[1].str()) library = name;
    }
    EXPECT_FALSE(library.empty()) << match[1] << " is not resolved:\n" << resolved.out;
    auto owner = run_process({"/usr/bin/dpkg", "--search", library});
    if (owner.exit_code != 0) owner = run_process({"/usr/bin/dpkg", "--search", fs::canonical(library).string()});
    EXPECT_EQ(owner.exit_code, 0) << library << ": " << owner.err;
    packages.insert(owner.out.substr(0, owner.out.find_first_of(":,")));
  }
  return packages;
}

class DebianPackage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new TempDir;
    // The tree is named from its parent folder, as the release script names it.
    const auto made = run_process({"/bin/bash", "-c", R"(cd "$0" && exec /bin/bash "$1" --tree "$2" --out "$3")",
                                   build_tree.parent_path().string(), TINTOREL_SOURCE_DIR "/scripts/package-deb.sh",
                                   build_tree.filename().string(), (*folder / "out").string()},
                                  {}, {}, std::chrono::seconds(240));
    // Told by each test, not asserted here: a suite whose set-up fails has its tests
    // reported as skipped, not failed.
    if (made.exit_code != 0) {
      not_made = new std::string("scripts/package-deb.sh failed (" + std::to_string(made.exit_code) + "):\n" + made.err);
      return;
    }
    deb = new fs::path(made.out.substr(0, made.out.size() - 1));
  }
  static void TearDownTestSuite() {
    delete deb;
    delete not_made;
    delete folder;
  }
  static std::string why_not_made() { return not_made != nullptr ? *not_made : std::string(); }

  static inline TempDir* folder = nullptr;
  static inline fs::path* deb = nullptr;
  static inline std::string* not_made = nullptr;
};

TEST_F(DebianPackage, ControlDataNamesThePackagesOfEveryLibraryTheProgramLoads) {
  ASSERT_NE(deb, nullptr) << why_not_made();
  const std::string version = run_process({TINTOREL_BINARY, "--version"}).out;  // "tintorel 0.1.3\n"
  const std::string architecture = run_process({"/usr/bin/dpkg", "--print-architecture"}).out;
  EXPECT_EQ(deb->filename(), "tintorel_" + version.substr(9, version.size() - 10) + "_" +
                                 architecture.substr(0, architecture.size() - 1) + ".deb");
  EXPECT_EQ(control_field(*deb, "Package"), "tintorel");
  EXPECT_EQ("tintorel " + control_field(*deb, "Version") + "\n", version);

  std::set<std::string> depended;
  std::istringstream clauses(control_field(*deb, "Depends"));
  for (std::string clause; std::getline(clauses, clause, ',');) {
    clause.erase(0, clause.find_first_not_of(' '));
    depended.insert(clause.substr(0, clause.find(' ')));
  }
  // The program's libraries are the executable's, its window module's, which it loads
  // when the window opens, and libcurl, which it loads for its first request. A
  // library's package may be named by a name it provides ("libspdlog1.10-fmt9").
  std::set<std::string> loaded = packages_of_needed_libraries(build_tree / "app/tintorel");
  loaded.merge(packages_of_needed_libraries(build_tree / "app/tintorel_window.so"));
  EXPECT_TRUE(loaded.contains("libwebkitgtk-6.0-4")) << "the window's libraries are not among the program's";
  EXPECT_FALSE(loaded.contains("libcurl4")) << "libcurl is loaded when first needed, not with the program";
  loaded.insert("libcurl4");
  for (const auto& package : loaded) {
    std::set<std::string> names = {package};
    std::istringstream provided(
        run_process({"/usr/bin/dpkg-query", "--show", "--showformat=${Provides}", package}).out);
    for (std::string name; std::getline(provided, name, ',');) {
      name.erase(0, name.find_first_not_of(' '));
      names.insert(name.substr(0, name.find(' ')));
    }
    EXPECT_TRUE(std::ranges::any_of(names, [&](const auto& name) { return depended.contains(name); }))
        << package << " is missing from Depends";
  }

  // What `apt install ./tintorel_….deb` would do here: install it, needing nothing it
  // cannot find.
  const auto planned = run_process({"/usr/bin/apt-get", "install", "--simulate", "--no-install-recommends", deb->string()});
  EXPECT_EQ(planned.exit_code, 0) << planned.out << planned.err;
  EXPECT_THAT(planned.out, HasSubstr("Inst tintorel "));
}

TEST_F(DebianPackage, HoldsTheProgramItsThemesTheDesktopEntryAndTheIcon) {
  ASSERT_NE(deb, nullptr) << why_not_made();
  // "-rwxr-xr-x root/root 4960008 2026-12-17 21:02 ./usr/bin/tintorel"
  static const std::regex entry(R"(^(\S+) (\S+) +\d+ \S+ \S+ \.(/\S*)$)");
  std::map<std::string, std::string> files;
  for (const auto& line : output_lines(run_process({"/usr/bin/dpkg-deb", "--contents", deb->string()}).out)) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, entry)) << line;
    EXPECT_EQ(match[2], "root/root") << line;
    if (!match[1].str().starts_with('d')) files[match[3]] = match[1];
  }
  std::map<std::string, std::string> expected = {
      {"/usr/bin/tintorel", "-rwxr-xr-x"},
      {"/usr/share/applications/com.tintorel.mivo.desktop", "-rw-r--r--"},
      {"/usr/share/icons/hicolor/scalable/apps/com.tintorel.mivo.svg", "-rw-r--r--"},
  };
  for (const auto& theme : fs::directory_iterator(build_tree / "app/themes")) {
    expected["/usr/share/tintorel/themes/" + theme.path().filename().string()] = "-rw-r--r--";
  }
  EXPECT_EQ(files, expected);

  // The desktop entry starts the packaged program and names the packaged icon.
  const fs::path unpacked = *folder / "unpacked";
  ASSERT_EQ(run_process({"/usr/bin/dpkg-deb", "--extract", deb->string(), unpacked.string()}).exit_code, 0);
  std::map<std::string, std::string> keys;
  for (const auto& line : output_lines(read_file(unpacked / "usr/share/applications/com.tintorel.mivo.desktop"))) {
    if (const auto equals = line.find('='); equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
  }
  EXPECT_TRUE(files.contains("/usr/bin/" + keys["Exec"])) << keys["Exec"];
  EXPECT_TRUE(files.contains("/usr/share/icons/hicolor/scalable/apps/" + keys["Icon"] + ".svg")) << keys["Icon"];
}

TEST_F(DebianPackage, AnInstalledCopyRunsAndLeavesItsUpdatesToThePackageManager) {
#ifndef TINTOREL_UPDATE_TEST_OVERRIDES
  GTEST_SKIP() << "this build ignores TINTOREL_UPDATE_*; configure with -DTINTOREL_UPDATE_TEST_OVERRIDES=ON";
#endif
  if (::geteuid() != 0) GTEST_SKIP() << "installing with dpkg and running as another user need root";
  ASSERT_NE(deb, nullptr) << why_not_made();
  TempDir scratch;
  fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  const fs::path root = scratch / "root";
  fs::create_directory(root);
  // The scratch root has none of the libraries' packages; this system has them. dpkg's
  // log stays in the scratch root too.
  const std::vector<std::string> dpkg = {"/usr/bin/dpkg", "--root=" + root.string(),
                                         "--log=" + (scratch / "dpkg.log").string()};
  auto with = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), dpkg.begin(), dpkg.end());
    return arguments;
  };
  const auto installed = run_process(with({"--force-depends", "--install", deb->string()}));
  ASSERT_EQ(installed.exit_code, 0) << installed.out << installed.err;
  const fs::path program = root / "usr/bin/tintorel";
  EXPECT_EQ(run_process({program.string(), "--version"}).out, "tintorel " + control_field(*deb, "Version") + "\n");
  // It lists the built-in themes it was installed with.
  const auto listed = run_process({program.string(), "list", "--json"}, {{"HOME", (scratch / "root-home").string()},
                                                                         {"XDG_CONFIG_HOME", ""},
                                                                         {"XDG_DATA_HOME", ""},
                                                                         {"XDG_STATE_HOME", ""}});
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  for (const auto& theme : fs::directory_iterator(build_tree / "app/themes")) {
    const fs::path installed_theme = root / "usr/share/tintorel/themes" / theme.path().filename();
    EXPECT_NE(listed.out.find("\"location\":\"" + installed_theme.string() + "\""), std::string::npos)
        << installed_theme << " is not listed";
  }

  const fs::path nobody_home = scratch / "nobody";
  fs::create_directory(nobody_home);
  fs::permissions(nobody_home, fs::perms::all);
  const MinisignKey key{scratch.path()};
  // Neither a user who may not replace the program nor root, who may, replaces a file
  // that dpkg keeps.
  const std::vector<std::string> as_nobody = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  for (const bool root_runs_it : {false, true}) {
    std::vector<std::string> command = root_runs_it ? std::vector<std::string>{} : as_nobody;
    command.insert(command.end(), {program.string(), "update"});
    const auto update = run_process(command, {{"HOME", nobody_home.string()},
                                              {"XDG_CONFIG_HOME", ""},
                                              {"XDG_DATA_HOME", ""},
                                              {"XDG_STATE_HOME", ""},
                                              {"TINTOREL_UPDATE_ENDPOINTS", "https://127.0.0.1:9/application/release/latest.json"},
                                              {"TINTOREL_UPDATE_PUBLIC_KEY", key.configured()}});
    EXPECT_EQ(update.exit_code, 1) << "as root: " << root_runs_it << "\n" << update.err;
    EXPECT_THAT(update.err, HasSubstr("updates for this installation come from the system's package manager"))
        << "as root: " << root_runs_it;
  }

  // dpkg takes back every file it put there.
  const auto removed = run_process(with({"--remove", "tintorel"}));
  EXPECT_EQ(removed.exit_code, 0) << removed.err;
  EXPECT_FALSE(fs::exists(program));
  EXPECT_FALSE(fs::exists(root / "usr/share/tintorel"));
}

}  // namespace
}  // namespace tintorel::testing
