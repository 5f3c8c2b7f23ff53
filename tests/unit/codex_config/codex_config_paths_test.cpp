/*
 * Checks where the Codex config and its backup are looked for. codex_config_path reads the
 * process's environment, so its test sets all four home variables for each case, under a guard
 * object that puts the old values back. config_backup_path takes its folders as an argument and
 * creates the one it needs, so its test works in a temporary folder and also covers the ways this
 * can fail.
 */
#include "codex_config/codex_config_paths.hpp"

#include "scoped_env.hpp"
#include "state/app_paths.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

namespace tintorel::app {
namespace {

// The position of a name here is also the index of its value in saved_.
constexpr std::array<const char*, 4> home_variables = {"USERPROFILE", "HOMEDRIVE", "HOMEPATH", "HOME"};

// Sets the home variables for one case and puts the process's own back afterwards.
class HomeVariables {
 public:
  HomeVariables() {
    for (std::size_t i = 0; i < home_variables.size(); ++i) {
      // An unset variable leaves its slot empty, which differs from one set to empty text, and the
      // destructor hands that difference back. The value is copied because later changes to the
      // environment may invalidate the pointer.
      if (const char* value = std::getenv(home_variables[i])) saved_[i] = value;
    }
  }
  ~HomeVariables() {
    for (std::size_t i = 0; i < home_variables.size(); ++i) set(home_variables[i], saved_[i]);
  }
  static void set(const char* name, const std::optional<std::string>& value) {
    testing::set_environment_variable(name, value);
  }

 private:
  // The size must match home_variables.
  std::array<std::optional<std::string>, 4> saved_;
};

TEST(CodexConfigPath, FollowsTheHomeRule) {
  const std::nullopt_t unset = std::nullopt;
  const struct {
    std::optional<std::string> profile, drive, path, home;
    // On Windows, an empty profile is passed over for drive plus path, and a drive without a path
    // falls through to HOME. With nothing set, the result is a relative path on either platform.
    std::string config;
  } cases[] = {
#ifdef _WIN32
      {"/users/ana", "C:", "/x", "/home/ana", "/users/ana\\.codex\\config.toml"},
      {"", "C:\\\\", "\\Users\\ana", "/home/ana", "C:\\Users\\ana\\.codex\\config.toml"},
      {unset, "C:/", "/users/ana", unset, "C:/users/ana\\.codex\\config.toml"},
      {unset, "D:", "Users", unset, "D:\\Users\\.codex\\config.toml"},
      {unset, "C:", unset, "/home/ana", "/home/ana\\.codex\\config.toml"},
      {unset, unset, unset, unset, ".codex\\config.toml"},
#else
      // Linux has one rule: HOME, whatever the Windows variables say.
      {"/users/ana", "C:", "/x", "/home/ana", "/home/ana/.codex/config.toml"},
      {unset, "C:/", "/users/ana", unset, ".codex/config.toml"},
      {unset, unset, unset, "", ".codex/config.toml"},
      {unset, unset, unset, unset, ".codex/config.toml"},
#endif
  };
  // Must be made before the first set, or it would save a case's values as the process's own.
  HomeVariables restore_afterwards;
  for (const auto& c : cases) {
    // All four are set or unset each time, so no value carries over from the case before.
    HomeVariables::set("USERPROFILE", c.profile);
    HomeVariables::set("HOMEDRIVE", c.drive);
    HomeVariables::set("HOMEPATH", c.path);
    HomeVariables::set("HOME", c.home);
    EXPECT_EQ(codex_config_path().string(), c.config);
  }
}

TEST(ConfigBackupPath, LiesInTheLocalDataFolderWhichItCreates) {
  testing::TempDir dir;
  const auto backup = config_backup_path(AppPaths::inside(dir.path()));
  ASSERT_TRUE(backup) << backup.error();
  EXPECT_EQ(*backup, dir / "local-data/config.before.toml");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "local-data"));

  testing::write_file(dir / "file", "");
  // In the first case there is no local data folder to name. In the second there is one, but it
  // lies below a regular file and cannot be created.
  const struct {
    AppPaths paths;
    std::string error;
  } cases[] = {
      {AppPaths{.app_data = dir.path(), .local_data = std::unexpected("HOME is not set"), .logs = dir.path()},
       "failed to resolve app data dir: HOME is not set"},
      {AppPaths::inside(dir / "file"),
       "failed to create app data dir " + (dir / "file" / "local-data").string() + ": Not a directory"},
  };
  for (const auto& c : cases) {
    const auto failed = config_backup_path(c.paths);
    ASSERT_FALSE(failed) << c.error;
    EXPECT_EQ(failed.error(), c.error);
  }
}

}  // namespace
}  // namespace tintorel::app
