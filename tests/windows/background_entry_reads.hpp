#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tintorel::testing {

// The background mode's entries read as Windows reads them, apart from the program's
// own code: the login value through RegGetValueW, the shortcut through the shell's
// ShellLink object, command lines split by CommandLineToArgvW.

// The data of the value "Tintorel agent" in the current user's Run key, if it is there.
std::optional<std::wstring> login_value();

// "Codex (themed).lnk" in the user's Start-menu Programs (FOLDERID_Programs).
std::filesystem::path themed_shortcut_file();

struct Shortcut {
  std::filesystem::path target;
  std::vector<std::wstring> arguments;
  std::wstring description;
};
// The shortcut `file` as the shell loads it.
Shortcut read_shortcut(const std::filesystem::path& file);

// A command line split into its words as a program started with it gets them.
std::vector<std::wstring> command_words(const std::wstring& line);

// The login value and the shortcut as a test found them, put back when it ends: on a
// Windows machine where Tintorel is in use the tests leave the user's entries as they were.
class KeptBackgroundEntries {
 public:
  KeptBackgroundEntries();
  ~KeptBackgroundEntries();
  KeptBackgroundEntries(const KeptBackgroundEntries&) = delete;
  KeptBackgroundEntries& operator=(const KeptBackgroundEntries&) = delete;

 private:
  std::optional<std::wstring> login_value_;
  std::optional<std::string> shortcut_;
};

}  // namespace tintorel::testing
