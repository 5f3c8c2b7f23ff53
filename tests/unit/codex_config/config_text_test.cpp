/*
 * Pins down the exact text that config_with_appearance and config_restored return, on strings
 * alone. One dark theme is turned into lines once, and the tests share them as constants: they are
 * passed in for writing, and owned, made from them, is the block expected at the end of [desktop].
 * The writing cases are also run on their own output, the refusal cases compare the whole message,
 * and the restoring cases start from a config that already holds the block.
 */
#include "codex_config/appearance_lines.hpp"
#include "codex_config/restore_codex_appearance.hpp"
#include "codex_config/write_codex_appearance.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tintorel::app {
namespace {

package::BaseTheme dark_theme() {
  package::BaseTheme base;
  base.mode = "dark";
  base.code_theme = "nord";
  base.accent = "#123456";
  return base;
}

// Must stay above owned, which is built from it: constants like these are initialised in the order
// they are defined in the file.
const AppearanceLines lines = appearance_lines(dark_theme());
// The three lines as writing leaves them at the end of [desktop].
const std::string owned = lines.chrome_theme + "\n" + lines.code_theme + "\n" + lines.theme + "\n";

// Uses EXPECT because ASSERT works only in functions that return void. After a failure it gives
// empty text, so the caller's comparison fails too, without reading a missing result.
std::string written(std::string_view text) {
  const auto result = config_with_appearance(text, lines);
  EXPECT_TRUE(result) << result.error();
  return result ? result->text : "";
}

TEST(ConfigText, WritingEditsOnlyTheAppearanceSettings) {
  const struct {
    const char* what;
    // With two [desktop] tables, b = 2 moves up behind a = 1, the second header and the blank line
    // before [other] go, and the owned lines close the merged table. A new [desktop] is set off by
    // a blank line, except in an empty config.
    std::string config, expected;
  } cases[] = {
      {"a top-level setting moves into a new [desktop] at the end", "appearanceTheme = \"dark\"\nmodel = \"o3\"\n",
       "model = \"o3\"\n\n[desktop]\n" + owned},
      {"an empty config", "", "[desktop]\n" + owned},
      {"two [desktop] tables become one", "[desktop]\na = 1\n\n[other]\nx = 1\n[desktop]\nb = 2\n",
       "[desktop]\na = 1\nb = 2\n" + owned + "[other]\nx = 1\n"},
      {"legacy chrome tables go",
       "[desktop]\nappearanceTheme = \"light\"\n[desktop.appearanceLightChromeTheme]\naccent = \"#000\"\n"
       "[desktop.appearanceLightChromeTheme.fonts]\ncode = \"x\"\n[other]\ny = 2\n",
       "[desktop]\n" + owned + "[other]\ny = 2\n"},
      {"CRLF in, LF out", "[desktop]\r\na = 1\r\n", "[desktop]\na = 1\n" + owned},
      {"keys like ours in other tables stay", "[other]\nappearanceTheme = 1\n[desktop]\nappearanceThemeOld = 2\n",
       "[other]\nappearanceTheme = 1\n[desktop]\nappearanceThemeOld = 2\n" + owned},
      {"a header keeps its line trimmed", "  [desktop]  \na = 1", "[desktop]\na = 1\n" + owned},
      // Where the text model had to learn more of TOML than whole lines:
      {"a multi-line string's lines are neither headers nor settings",
       "[desktop]\nnote = \"\"\"\n  [other]  \nappearanceTheme = 1\n\"\"\"\n",
       "[desktop]\nnote = \"\"\"\n  [other]  \nappearanceTheme = 1\n\"\"\"\n" + owned},
      {"a literal multi-line string holding [desktop]", "x = '''\n[desktop]\n'''\n",
       "x = '''\n[desktop]\n'''\n\n[desktop]\n" + owned},
      {"an array of arrays over several lines", "[desktop]\nlist = [\n  [1, 2]\n]\n",
       "[desktop]\nlist = [\n  [1, 2]\n]\n" + owned},
      {"a header with a comment", "[desktop] # mine\nappearanceTheme = \"dark\"\n", "[desktop] # mine\n" + owned},
      {"an indented setting", "[desktop]\n  appearanceTheme = \"dark\"\n  other = 1\n",
       "[desktop]\n  other = 1\n" + owned},
      {"a quoted key", "[desktop]\n\"appearanceTheme\" = \"dark\"\n", "[desktop]\n" + owned},
      {"dotted keys below an appearance key", "[desktop]\nappearanceLightChromeTheme.accent = \"#111\"\nz = 1\n",
       "[desktop]\nz = 1\n" + owned},
      {"a setting whose value spans lines", "[desktop]\nappearanceTheme = \"\"\"\ndark\"\"\"\nb = 1\n",
       "[desktop]\nb = 1\n" + owned},
      {"a quoted table name", "[ \"desktop\" ]\na = 1\n", "[ \"desktop\" ]\na = 1\n" + owned},
      {"a byte order mark", "\xEF\xBB\xBF[desktop]\na = 1\n", "\xEF\xBB\xBF[desktop]\na = 1\n" + owned},
  };
  for (const auto& c : cases) {
    // The result is written a second time below. The owned lines are then already there and must
    // be replaced in place, not added again or moved.
    const std::string once = written(c.config);
    EXPECT_EQ(once, c.expected) << c.what;
    EXPECT_EQ(written(once), once) << c.what << ": writing the same theme again changes nothing";
  }
}

TEST(ConfigText, DesktopValuesOutsideADesktopHeaderAreRefused) {
  // TOML does not allow a [desktop] header beside any of these forms, so adding one would make the
  // config invalid. The last two put a byte order mark right before the name, which must not hide
  // it.
  for (const char* config : {"desktop.appearanceTheme = \"dark\"\n", "desktop = { a = 1 }\n", "[[desktop]]\na = 1\n",
                             "\xEF\xBB\xBF" "desktop.a = 1\n", "\xEF\xBB\xBF" "desktop = { a = 1 }\n"}) {
    const auto result = config_with_appearance(config, lines);
    ASSERT_FALSE(result) << config;
    // The text model knows no path, so the message starts with "it"; writing to files puts the
    // config's path in front.
    EXPECT_EQ(result.error(),
              "it sets desktop values without a [desktop] header (with dotted keys, an inline table or [[desktop]]); "
              "move them under a [desktop] header and try again");
  }
}

// A name with escapes may spell desktop or one of our keys; this program does not
// read escapes, so such a name where it matters is refused rather than missed.
TEST(ConfigText, EscapedNamesWhereTheAppearanceLivesAreRefused) {
  for (const char* config : {"[desktop]\n\"appearance\\u0054heme\" = \"dark\"\n", "[\"desk\\u0074op\"]\na = 1\n",
                             "[desktop.\"appearance\\u0054heme\"]\na = 1\n", "\"desk\\u0074op\".a = 1\n"}) {
    const auto result = config_with_appearance(config, lines);
    ASSERT_FALSE(result) << config;
    EXPECT_EQ(result.error(),
              "it writes a table or key name with escapes (such as \\u0074) where the desktop settings are read; "
              "write that name plainly and try again");
  }
  // The config itself holds two backslashes, which is how TOML writes one in a quoted name. The
  // name has an escape but has nothing to do with desktop, so writing goes ahead.
  const std::string elsewhere = "[projects.\"C:\\\\work\"]\ntrust_level = \"trusted\"\n";
  EXPECT_EQ(written(elsewhere), elsewhere + "\n[desktop]\n" + owned) << "escapes in other tables' names are fine";
}

// A table below one of our settings' names makes that name a table, which the
// setting written would contradict.
TEST(ConfigText, TablesBelowTheAppearanceSettingsAreRefused) {
  // The chrome theme is refused only with double brackets. As a plain
  // [desktop.appearanceLightChromeTheme] table it is accepted and removed, as the case with legacy
  // chrome tables shows.
  for (const char* config : {"[desktop.appearanceTheme]\na = 1\n", "[desktop.appearanceLightCodeThemeId.x]\na = 1\n",
                             "[[desktop.appearanceLightChromeTheme]]\na = 1\n"}) {
    const auto result = config_with_appearance(config, lines);
    ASSERT_FALSE(result) << config;
    EXPECT_EQ(result.error(),
              "it has a table below a desktop appearance setting (such as [desktop.appearanceTheme]), which the "
              "setting written would contradict; remove that table and try again");
  }
}

TEST(ConfigText, AValueNeverClosedIsRefused) {
  // In the first config the [desktop] line is part of the open string and no header. Lines added
  // at the end of any of these would become part of the open value and set nothing.
  for (const char* config : {"a = \"\"\"\n[desktop]\n", "a = [\n  1,\n", "[desktop]\nnote = \"\"\"\n[x]a = 1\n"}) {
    const auto result = config_with_appearance(config, lines);
    ASSERT_FALSE(result) << config;
    EXPECT_EQ(result.error(), "it ends inside a multi-line string or array that is never closed");
  }
}

TEST(ConfigText, RestoringTakesTheBackupsAppearance) {
  // A config as writing leaves it, with values of its own in both tables. z is 3 here and 4 in one
  // of the backups, so a value taken from the wrong side shows.
  const std::string current = "[desktop]\na = 1\n" + owned + "[other]\nz = 3\n";
  const struct {
    const char* what;
    // In the second case only appearanceTheme is taken over, while the backup's x = 9 and z = 4
    // are not. A chrome table goes behind the last table because its header would end [desktop],
    // and settings after it would become part of the chrome theme.
    std::string backup, expected;
  } cases[] = {
      {"a backup without [desktop]: the three settings go", "model = 1\n", "[desktop]\na = 1\n[other]\nz = 3\n"},
      {"the backup's settings come back, nothing else of it",
       "[desktop]\nappearanceTheme = \"dark\"\nx = 9\n[other]\nz = 4\n",
       "[desktop]\na = 1\nappearanceTheme = \"dark\"\n[other]\nz = 3\n"},
      {"a backup setting whose value spans lines", "[desktop]\nappearanceTheme = '''\ndark'''\n",
       "[desktop]\na = 1\nappearanceTheme = '''\ndark'''\n[other]\nz = 3\n"},
      {"dotted backup settings all come back",
       "[desktop]\n  appearanceLightChromeTheme.accent = \"#1\"\n  appearanceLightChromeTheme.ink = \"#2\"\n",
       "[desktop]\na = 1\n  appearanceLightChromeTheme.accent = \"#1\"\n  appearanceLightChromeTheme.ink = \"#2\"\n"
       "[other]\nz = 3\n"},
      {"legacy chrome tables come back at the end",
       "[desktop]\nappearanceTheme = \"light\"\n[desktop.appearanceLightChromeTheme]\naccent = \"#000\"\n",
       "[desktop]\na = 1\nappearanceTheme = \"light\"\n[other]\nz = 3\n\n\n"
       "[desktop.appearanceLightChromeTheme]\naccent = \"#000\"\n\n"},
  };
  for (const auto& c : cases) {
    // Each case starts from the same current text, so the result depends on the backup alone.
    const auto restored = config_restored(current, c.backup);
    ASSERT_TRUE(restored) << c.what << ": " << restored.error();
    EXPECT_EQ(*restored, c.expected) << c.what;
  }
}

}  // namespace
}  // namespace tintorel::app
