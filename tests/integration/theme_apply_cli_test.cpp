/*
 * Runs the program itself as a child process through an apply, a restore and two failing applies,
 * and checks exit codes, printed text and Codex's config. The runs share one temporary home, so
 * the restore depends on the backup the first apply left there.
 */
#include "codex_standin.hpp"
#include "launched_process.hpp"
#include "temp_dir.hpp"
#include "tintorel_binary.hpp"
#include "unused_port.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tintorel {
namespace {

using ::testing::HasSubstr;

// `tintorel apply` and `tintorel restore` as a user at a terminal runs them: a private
// copy of the stand-in as Codex, Codex's config in the program's home.
TEST(ThemeApplyCli, ApplyAndRestoreTellWhatTheyDid) {
  testing::TempDir home;
  testing::TintorelBinary tintorel{home};
  const std::filesystem::path codex = testing::copy_standin(home / "Codex app");
  const std::map<std::string, std::string> env{{"TINTOREL_CODEX_EXE", codex.string()}};
  const std::uint16_t port = testing::unused_port();
  // Written before the first run, so that the program uses the free port instead of its default.
  testing::write_file(tintorel.app_data() / "settings.json", R"({"cdpPort": )" + std::to_string(port) + "}");
  testing::write_file(home / ".codex/config.toml", "[desktop]\nappearanceTheme = \"light\"\n");
  std::vector<std::unique_ptr<testing::LaunchedProcess>> launched;
  const auto stop_later = [&] {
    const auto log = tintorel.app_data() / "codex-launch.log";
    const auto pids = testing::standin_pids(std::filesystem::exists(log) ? testing::read_file(log) : "");
    for (std::size_t i = launched.size(); i < pids.size(); ++i) {
      launched.push_back(std::make_unique<testing::LaunchedProcess>(pids[i]));
    }
  };

  const auto applied = tintorel.run_on_terminal({"apply", "midnight-ink"}, env);
  stop_later();
  ASSERT_EQ(applied.exit_code, 0) << applied.out;
  EXPECT_THAT(applied.out, HasSubstr("Making sure Codex answers on port " + std::to_string(port)));
  // Lines end in \r\n because the program writes to a terminal here.
  EXPECT_THAT(applied.out, HasSubstr("Applied Midnight Ink (midnight-ink).\r\nCodex config: " +
                                     (home / ".codex/config.toml").string() + " (changed: yes; backup: "));
  EXPECT_THAT(applied.out, HasSubstr("Codex: Launched ChatGPT with --remote-debugging-port=" + std::to_string(port)));
  EXPECT_THAT(applied.out, HasSubstr(": verified\r\n"));

  const auto restored = tintorel.run_on_terminal({"restore"}, env);
  stop_later();
  ASSERT_EQ(restored.exit_code, 0) << restored.out;
  EXPECT_THAT(restored.out, HasSubstr("Restored Codex's appearance from "));
  EXPECT_THAT(restored.out, HasSubstr("(config changed: yes).\r\nCodex: Launched ChatGPT"));
  EXPECT_THAT(restored.out, HasSubstr(": restored\r\n"));
  EXPECT_EQ(testing::read_file(home / ".codex/config.toml"), "[desktop]\nappearanceTheme = \"light\"\n");
  EXPECT_EQ(launched.size(), 2u);

  // Run without a terminal, the two streams are captured apart: the error goes to stderr and
  // stdout stays empty.
  const auto piped = tintorel.run({"apply", "nowhere"}, env);
  EXPECT_EQ(piped.exit_code, 1);
  EXPECT_EQ(piped.out, "");
  EXPECT_THAT(piped.err, HasSubstr("theme `nowhere` is not installed and no theme_url was provided to download it\n"));
  // A missing theme id is a usage error with code 2, distinct from the 1 of an apply that failed.
  EXPECT_EQ(tintorel.run({"apply"}, env).exit_code, 2);
}

}  // namespace
}  // namespace tintorel
