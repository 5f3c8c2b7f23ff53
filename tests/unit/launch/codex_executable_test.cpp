#include "launch/codex_executable.hpp"

#include "scoped_env.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tintorel {
namespace {

namespace fs = std::filesystem;

void make_program(const fs::path& path) {
  fs::create_directories(path.parent_path());
  testing::write_file(path, "#!/bin/sh\n");
  fs::permissions(path, fs::perms::owner_all);
}

// Discovery on Linux: TINTOREL_CODEX_EXE, ~/.local/bin, then the search path, always
// ChatGPT before Codex; never the codex command-line tool, a folder or a relative folder.
TEST(CodexExecutable, FindsTheDesktopAppInOrder) {
  testing::TempDir dir;
  make_program(dir / "chosen/MyCodex");
  make_program(dir / "home/.local/bin/Codex");
  make_program(dir / "bin1/codex");
  make_program(dir / "bin1/Codex");
  make_program(dir / "bin2/ChatGPT");
  fs::create_directories(dir / "bin1/ChatGPT");  // a folder is not the app
  fs::create_symlink(dir / "bin2/ChatGPT", dir / "linked-ChatGPT");
  make_program(dir / "bin3/codex");

  struct Case {
    std::string exe_variable;
    std::string home;
    std::string search_path;
    std::string expected;  // below dir, or empty for not found
    std::string rule;      // the rule that found it
  };
  const std::string fixed_place = "a usual install place (/opt/ChatGPT, /opt/Codex, ~/.local/bin)";
  const Case cases[] = {
      {"chosen/MyCodex", "home", "bin1:bin2", "chosen/MyCodex", "TINTOREL_CODEX_EXE"},
      {"chosen/missing", "home", "bin1:bin2", "home/.local/bin/Codex", fixed_place},
      {"", "elsewhere", "bin1:bin2", "bin2/ChatGPT", "the search path (PATH)"},
      {"", "elsewhere", "bin1", "bin1/Codex", "the search path (PATH)"},
      {"", "elsewhere", "bin3", "", ""},
      {"linked-ChatGPT", "elsewhere", "", "linked-ChatGPT", "TINTOREL_CODEX_EXE"},
  };
  for (const auto& c : cases) {
    std::string search_path;
    for (std::size_t start = 0; start < c.search_path.size();) {
      const auto end = std::min(c.search_path.find(':', start), c.search_path.size());
      search_path += (search_path.empty() ? "" : ":") + (dir / c.search_path.substr(start, end - start)).string();
      start = end + 1;
    }
    // A relative folder on the search path would be looked up from the current folder.
    search_path += ":bin2";
    testing::ScopedEnv env({{"TINTOREL_CODEX_EXE", c.exe_variable.empty()
                                                       ? std::nullopt
                                                       : std::optional((dir / c.exe_variable).string())},
                            {"HOME", (dir / c.home).string()},
                            {"PATH", search_path}});
    const fs::path current = fs::current_path();
    fs::current_path(dir.path());
    const auto found = launch::discover_codex_executable();
    fs::current_path(current);

    if (c.expected.empty()) {
      ASSERT_FALSE(found) << "path: " << c.search_path << " found " << found->executable.string();
      EXPECT_EQ(found.error(), launch::codex_not_found);
    } else {
      ASSERT_TRUE(found) << "path: " << c.search_path << ": " << found.error();
      EXPECT_EQ(found->executable, dir / c.expected) << "path: " << c.search_path;
      EXPECT_EQ(found->rule, c.rule) << "path: " << c.search_path;
    }
  }
}

}  // namespace
}  // namespace tintorel
