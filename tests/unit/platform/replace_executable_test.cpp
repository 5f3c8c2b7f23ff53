#include "platform/replace_executable.hpp"

#include "temp_dir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace tintorel::platform {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Counts direct entries only, without descending, and includes hidden names, so a leftover
// temporary file shows whatever it is called.
std::size_t entries_in(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(ReplaceExecutable, PutsTheNewBytesInPlaceWithTheOldMode) {
  testing::TempDir dir;
  const auto program = dir / "tintorel";
  testing::write_file(program, "old build");
  // Mode 0750 differs from what a newly created file usually gets, so the later check passes only
  // if the mode was carried over.
  fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);

  const auto replaced = replace_executable(program, "new build");
  ASSERT_TRUE(replaced) << replaced.error();
  EXPECT_EQ(testing::read_file(program), "new build");
  EXPECT_EQ(fs::status(program).permissions(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(ReplaceExecutable, AFailureLeavesTheOldFileAndNoTemporaryFile) {
  testing::TempDir dir;
  fs::create_directory(dir / "folder");
  testing::write_file(dir / "folder/inside", "kept");
  // A path whose parent is missing and a path that is a folder are refused with the same reason.
  // The folder holds a file so that its contents can be shown to survive.
  const struct {
    fs::path target;
    const char* reason;
  } cases[] = {
      {dir / "gone/tintorel", "it is not a program file"},
      {dir / "folder", "it is not a program file"},
  };
  for (const auto& c : cases) {
    const auto refused = replace_executable(c.target, "new build");
    ASSERT_FALSE(refused) << c.target;
    EXPECT_EQ(refused.error(), "cannot replace " + c.target.string() + ": " + c.reason);
  }
  EXPECT_EQ(testing::read_file(dir / "folder/inside"), "kept");
  EXPECT_EQ(entries_in(dir.path()), 1u);
  EXPECT_EQ(entries_in(dir / "folder"), 1u);
}

TEST(ReplaceExecutable, TheUserMayReplaceAnExistingFileInAWritableFolder) {
  testing::TempDir dir;
  testing::write_file(dir / "tintorel", "build");
  fs::create_symlink(dir / "tintorel", dir / "link");
  EXPECT_TRUE(user_may_replace(dir / "tintorel"));
  EXPECT_TRUE(user_may_replace(dir / "link"));
  EXPECT_FALSE(user_may_replace(dir / "missing"));
  EXPECT_FALSE(user_may_replace(dir / "gone/tintorel"));
}

// The process may write files of at most `bytes` while it lives; a longer write fails
// with "File too large" instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit drops, and the destructor lifts the limit before
  // restoring the handler, so no moment exists in which a long write would kill the process. Only
  // the soft limit is changed, which is why it can be raised again.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    saved_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, saved_signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*saved_signal_)(int) = nullptr;
};

TEST(ReplaceExecutable, AWriteThatFailsHalfwayLeavesTheProgramWhole) {
  testing::TempDir dir;
  const auto program = dir / "tintorel";
  testing::write_file(program, "old build");
  Result<void> refused;
  {
    const FileSizeLimit limit(4096);
    // 100000 bytes against a limit of 4096 means the first part fits and the rest fails. The
    // result is declared outside the scope so that the checks run with the limit lifted.
    refused = replace_executable(program, std::string(100000, 'n'));
  }
  ASSERT_FALSE(refused);
  EXPECT_THAT(refused.error(), HasSubstr("File too large"));
  EXPECT_EQ(testing::read_file(program), "old build");
  EXPECT_EQ(entries_in(dir.path()), 1u);
}

}  // namespace
}  // namespace tintorel::platform
