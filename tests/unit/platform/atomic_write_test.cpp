#include "platform/atomic_write.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace tintorel::platform {
namespace {

TEST(AtomicWrite, ReplacesTheFileAndLeavesNoTemporaryFile) {
  testing::TempDir dir;
  ASSERT_TRUE(write_atomically(dir / "settings.json", "old"));
  ASSERT_TRUE(write_atomically(dir / "settings.json", "new"));
  EXPECT_EQ(testing::read_file(dir / "settings.json"), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(AtomicWrite, FailuresGiveTheSystemsReason) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  const struct {
    std::filesystem::path path;
    const char* reason;
  } cases[] = {
      {dir / "missing/settings.json", "No such file or directory"},
      {dir / "folder", "Is a directory"},
  };
  for (const auto& c : cases) {
    const auto written = write_atomically(c.path, "x");
    ASSERT_FALSE(written) << c.path;
    EXPECT_EQ(written.error(), c.reason) << c.path;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1)
      << "the temporary file of the failed rename is gone";
}

}  // namespace
}  // namespace tintorel::platform
