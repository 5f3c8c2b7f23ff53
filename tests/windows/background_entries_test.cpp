/*
 * Switches the login entry and the Start-menu shortcut on and off through the program's functions,
 * and reads the result back with helpers that ask Windows directly. The entries are the current
 * user's real ones, so each test first makes a KeptBackgroundEntries, whose destructor puts the
 * earlier state back even when an ASSERT leaves early. Switching off is done twice, since the
 * second call meets an entry that is already gone.
 */
#include "desktop_entries/background_entries.hpp"

#include "background_entry_reads.hpp"
#include "temp_dir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tintorel::app {
namespace {

using ::testing::ElementsAre;
using testing::command_words;
using testing::login_value;

// The login entry is a command line in the Run key that gives the program, whole, the
// word "agent", however many spaces and signs its path has.
TEST(WindowsBackgroundEntries, TheLoginEntryIsARunValueWithTheProgramQuoted) {
  const testing::KeptBackgroundEntries kept;
  const std::wstring programs[] = {
      L"C:\\Program Files\\Tintorel\\tintorel.exe",
      L"D:\\tintorel.exe",
      L"C:\\Users\\Ana Maria\\Apps\\T&T (beta) ^1\\tintorel.exe",
  };
  // Nothing is removed between rounds, so the second and third programs also show that an existing
  // value is replaced.
  for (const auto& program : programs) {
    ASSERT_TRUE(set_agent_autostart(true, program));
    const auto value = login_value();
    ASSERT_TRUE(value) << std::filesystem::path(program);
    // For D:\tintorel.exe the value is "D:\tintorel.exe" "agent", with both words in quotes.
    EXPECT_EQ(*value, L"\"" + program + L"\" \"agent\"");
    EXPECT_THAT(command_words(*value), ElementsAre(program, L"agent"));
  }
  const auto entry = agent_autostart_entry();
  ASSERT_TRUE(entry) << entry.error();
  EXPECT_TRUE(entry->present);
  EXPECT_EQ(entry->place,
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run, value \"Tintorel agent\"");

  ASSERT_TRUE(set_agent_autostart(false, programs[0]));
  EXPECT_FALSE(login_value());
  EXPECT_FALSE(agent_autostart_entry()->present);
  EXPECT_TRUE(set_agent_autostart(false, programs[0])) << "an entry that is not there is no error";
}

// The menu entry is a Start-menu shortcut that starts Codex with the DevTools switches.
TEST(WindowsBackgroundEntries, TheMenuEntryIsAStartMenuShortcutToCodexWithItsSwitches) {
  const testing::KeptBackgroundEntries kept;
  const testing::TempDir folder;
  const auto codex = folder / "Codex App" / "Codex.exe";
  // The shortcut is only written and read here, not started, so two bytes are enough for the file
  // it points to.
  testing::write_file(codex, "MZ");

  ASSERT_TRUE(set_themed_launcher(true, codex, 9444));
  const auto file = themed_launcher_file();
  ASSERT_TRUE(file) << file.error();
  EXPECT_EQ(*file, testing::themed_shortcut_file());
  const auto shortcut = testing::read_shortcut(*file);
  EXPECT_EQ(shortcut.target, codex);
  EXPECT_THAT(shortcut.arguments,
              ElementsAre(L"--remote-debugging-address=127.0.0.1", L"--remote-debugging-port=9444"));
  EXPECT_EQ(shortcut.description, L"Codex with the theme applied in Tintorel");

  // Switching off is asked with an empty program path, so removal must manage without it.
  ASSERT_TRUE(set_themed_launcher(false, {}, 9444));
  EXPECT_FALSE(std::filesystem::exists(*file));
  EXPECT_TRUE(set_themed_launcher(false, {}, 9444)) << "an entry that is not there is no error";
}

}  // namespace
}  // namespace tintorel::app
