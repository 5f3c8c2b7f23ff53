// A config write cut short — by a failing write or by the writer being killed at any
// moment — leaves the old or the new config whole, never a mix.
#include "codex_config/write_codex_appearance.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>
#include <string>

namespace tintorel::app {
namespace {

namespace fs = std::filesystem;

package::BaseTheme theme_with_mode(const char* mode) {
  package::BaseTheme base;
  base.mode = mode;
  return base;
}

// A config of about 1 MiB, so that a write takes long enough to be caught in the middle.
std::string large_config() {
  std::string text = "[desktop]\nappearanceTheme = \"light\"\n";
  for (int i = 0; i < 10000; ++i) text += "[t" + std::to_string(i) + "]\nvalue = \"" + std::string(90, 'x') + "\"\n";
  return text;
}

std::size_t files_in(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Runs `child` in a forked process and gives its exit status, -1 when a signal ended it.
template <class Child>
int in_child_process(Child child) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(child());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InterruptedConfigWrite, AFailedWriteLeavesTheOldConfigAndNoTemporaryFile) {
  testing::TempDir dir;
  const fs::path config = dir / "codex/config.toml";
  const fs::path backup = dir / "state/config.before.toml";
  const std::string old_text = large_config();
  testing::write_file(config, old_text);
  testing::write_file(backup, old_text);

  const rlim_t size = old_text.size();
  for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{4096}, size / 2, size}) {
    const int status = in_child_process([&] {
      // Writing past `limit` bytes fails with "File too large", as a full disk would.
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit file_size{limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &file_size);
      const auto update = write_codex_appearance("sunset", theme_with_mode("dark"), config, backup);
      if (update) return 2;
      return update.error() == "failed to write config " + config.string() + ": File too large" ? 0 : 3;
    });
    EXPECT_EQ(status, 0) << "limit " << limit << ": the failure is reported with its reason";
    EXPECT_EQ(testing::read_file(config), old_text) << "limit " << limit;
    EXPECT_EQ(files_in(config.parent_path()), 1u) << "limit " << limit;
  }
}

TEST(InterruptedConfigWrite, AWriterKilledAtAnyMomentLeavesAWholeConfig) {
  testing::TempDir dir;
  const fs::path config = dir / "codex/config.toml";
  const fs::path backup = dir / "state/config.before.toml";
  const std::string first_text = large_config();
  testing::write_file(config, first_text);

  const AppearanceLines dark = appearance_lines(theme_with_mode("dark"));
  const AppearanceLines light = appearance_lines(theme_with_mode("light"));
  const std::string dark_text = config_with_appearance(first_text, dark)->text;
  const std::string light_text = config_with_appearance(dark_text, light)->text;
  ASSERT_EQ(config_with_appearance(light_text, dark)->text, dark_text);
  const std::set<std::string> whole = {first_text, dark_text, light_text};

  std::mt19937 random(7);
  int kills_mid_file = 0;
  for (int round = 0; round < 30; ++round) {
    int progress[2];
    ASSERT_EQ(::pipe(progress), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
      ::close(progress[0]);
      for (bool use_dark = true;; use_dark = !use_dark) {
        if (!write_codex_appearance("sunset", theme_with_mode(use_dark ? "dark" : "light"), config, backup)) ::_exit(3);
        (void)::write(progress[1], "w", 1);
      }
    }
    ::close(progress[1]);
    // Wait for a first whole write, then kill at a random moment of the following ones.
    char done;
    ASSERT_EQ(::read(progress[0], &done, 1), 1);
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    ::close(progress[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed before it was killed";

    EXPECT_TRUE(whole.contains(testing::read_file(config))) << "round " << round << ": the config is a mix";
    kills_mid_file += files_in(config.parent_path()) > 1 ? 1 : 0;
    for (const auto& entry : fs::directory_iterator(config.parent_path())) {
      if (entry.path() != config) fs::remove(entry.path());
    }
  }
  // Shown, not asserted: how often the kill fell while a temporary file was open.
  std::printf("kills while a temporary file existed: %d of 30\n", kills_mid_file);
}

}  // namespace
}  // namespace tintorel::app
