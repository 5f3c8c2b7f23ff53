#include "authoring/headless_chromium.hpp"

#include "scoped_env.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tintorel {
namespace {

namespace fs = std::filesystem;

// TINTOREL_CHROMIUM, else the first browser name in the search path's folders; a
// relative folder would be looked up from the current folder, so it is never searched.
TEST(FindChromium, SearchesOnlyTheAbsoluteFoldersOfThePath) {
  testing::TempDir dir;
  for (const char* program : {"relative/chromium", "bin/google-chrome"}) {
    fs::create_directories((dir / program).parent_path());
    testing::write_file(dir / program, "#!/bin/sh\n");
    fs::permissions(dir / program, fs::perms::owner_all);
  }
  const struct {
    std::string search_path;
    std::string expected;  // below dir, or empty for none
  } cases[] = {
      {"relative", ""},
      {"relative:./relative:" + (dir / "bin").string(), "bin/google-chrome"},
      {(dir / "relative").string() + ":" + (dir / "bin").string(), "relative/chromium"},
  };
  for (const auto& c : cases) {
    const testing::ScopedEnv env({{"TINTOREL_CHROMIUM", std::nullopt}, {"PATH", c.search_path}});
    const fs::path current = fs::current_path();
    fs::current_path(dir.path());
    const auto found = authoring::find_chromium();
    fs::current_path(current);
    if (c.expected.empty()) {
      EXPECT_FALSE(found) << c.search_path << " found " << found->string();
    } else {
      ASSERT_TRUE(found) << c.search_path;
      EXPECT_EQ(*found, dir / c.expected) << c.search_path;
    }
  }
}

}  // namespace
}  // namespace tintorel
