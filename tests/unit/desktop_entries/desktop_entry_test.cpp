/*
 * Checks the text of desktop entries first, then the two entries the background mode puts on disk.
 * The text tests work on `desktop_entry_text` alone; the last test switches the login and menu
 * entries on and off inside a temporary folder that the XDG variables point to.
 */
#include "desktop_entries/background_entries.hpp"
#include "desktop_entries/desktop_entry.hpp"

#include "scoped_env.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

namespace tintorel::app {
namespace {

using testing::read_file;

// Searching from the line break finds `Exec=` only at the start of a line; the 6 skips that break
// and the five characters of the key.
std::string exec_line(const DesktopEntry& entry) {
  const std::string text = desktop_entry_text(entry);
  const auto start = text.find("\nExec=") + 6;
  return text.substr(start, text.find('\n', start) - start);
}

// Every word reaches the program as it is: quoted, with the command line's escapes and
// the file's on top.
TEST(DesktopEntry, QuotesAndEscapesEveryWordOfTheCommand) {
  // Two layers of escaping add up. A quote first becomes `\"` for the command line, then its
  // backslash is doubled for the file, giving `\\"`; a single backslash goes from one to two to
  // four. A percent sign is doubled because a single one would start a field code.
  struct {
    const char* word;
    const char* exec;
  } cases[] = {
      {"/opt/Codex/codex", R"("/opt/Codex/codex")"},
      {"/home/a b/Codex", R"("/home/a b/Codex")"},
      {R"(/x/say "hi")", R"("/x/say \\"hi\\"")"},
      {"/x/$HOME`id`", R"("/x/\\$HOME\\`id\\`")"},
      {R"(/x/back\slash)", R"("/x/back\\\\slash")"},
      {"/x/100%", R"("/x/100%%")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exec_line({.name = "n", .comment = "c", .program = c.word, .arguments = {}}), c.exec) << c.word;
  }
  EXPECT_EQ(exec_line({.name = "n", .comment = "c", .program = "/p", .arguments = {"agent", "--port=1"}}),
            R"("/p" "agent" "--port=1")");
}

TEST(DesktopEntry, NamesItAndHidesItFromMenusWhenAsked) {
  // The line break in the comment is written as `\n`, since a real one would start a new line of
  // the file.
  const std::string shown = desktop_entry_text({.name = "Codex (themed)", .comment = "one\ntwo", .program = "/p", .arguments = {}});
  EXPECT_EQ(shown,
            "[Desktop Entry]\nType=Application\nVersion=1.5\nName=Codex (themed)\nComment=one\\ntwo\nExec=\"/p\"\n"
            "Terminal=false\n");
  const std::string hidden = desktop_entry_text({.name = "n", .comment = "c", .program = "/p", .arguments = {}, .in_menus = false});
  EXPECT_TRUE(hidden.ends_with("Terminal=false\nNoDisplay=true\n")) << hidden;
}

// The login entry lies in the configuration's autostart folder, the menu entry in the
// data folder's applications; switching off removes them, and nothing else there.
TEST(BackgroundEntries, LieInTheXdgFoldersAndGoWhenSwitchedOff) {
  testing::TempDir root;
  // Must come before the entries are written, or they would land in the real user's folders.
  testing::ScopedEnv env({{"XDG_CONFIG_HOME", (root / "config").string()}, {"XDG_DATA_HOME", (root / "data").string()}});
  const auto autostart = root / "config/autostart/com.tintorel.mivo.agent.desktop";
  const auto launcher = root / "data/applications/com.tintorel.mivo.codex-themed.desktop";
  const auto codex_own = root / "data/applications/codex.desktop";
  testing::write_file(codex_own, "[Desktop Entry]\nName=Codex\n");

  ASSERT_TRUE(set_agent_autostart(true, "/usr/bin/tintorel"));
  EXPECT_NE(read_file(autostart).find("\nExec=\"/usr/bin/tintorel\" \"agent\"\n"), std::string::npos);
  EXPECT_EQ(agent_autostart_entry()->place, autostart.string());
  EXPECT_TRUE(agent_autostart_entry()->present);
  ASSERT_TRUE(set_themed_launcher(true, "/opt/Codex/codex", 9444));
  EXPECT_NE(read_file(launcher).find("\nName=Codex (themed)\nComment=Codex with the theme applied in Tintorel\n"
                                     "Exec=\"/opt/Codex/codex\" \"--remote-debugging-address=127.0.0.1\" "
                                     "\"--remote-debugging-port=9444\"\n"),
            std::string::npos)
      << read_file(launcher);

  ASSERT_TRUE(set_agent_autostart(false, "/usr/bin/tintorel"));
  // Switching off needs no program, so an empty one is passed.
  ASSERT_TRUE(set_themed_launcher(false, {}, 9444));
  ASSERT_TRUE(set_themed_launcher(false, {}, 9444)) << "an entry that is not there is no error";
  EXPECT_FALSE(std::filesystem::exists(autostart));
  // The entry is still described after its file is gone; only `present` changes.
  EXPECT_FALSE(agent_autostart_entry()->present);
  EXPECT_FALSE(std::filesystem::exists(launcher));
  EXPECT_EQ(read_file(codex_own), "[Desktop Entry]\nName=Codex\n") << "Codex's own entry is left alone";
}

}  // namespace
}  // namespace tintorel::app
