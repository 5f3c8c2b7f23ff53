/*
 * Checks three ways of putting bytes into a file against a real temporary folder. write_atomically
 * replaces a file while keeping its mode, its owner and a link leading to it; replace_file
 * replaces whatever stands at the name, links included, and tells which step failed;
 * copy_if_absent makes a copy once and leaves an existing one alone. Most tests also count the
 * entries of the folder afterwards, because a leftover temporary file shows up there and nowhere
 * else. The two tests about ownership need root and are skipped without it.
 */
#include "platform/atomic_write.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

namespace tintorel::platform {
namespace {

TEST(AtomicWrite, ReplacesTheFileAndLeavesNoTemporaryFile) {
  testing::TempDir dir;
  ASSERT_TRUE(write_atomically(dir / "settings.json", "old"));
  ASSERT_TRUE(write_atomically(dir / "settings.json", "new"));
  EXPECT_EQ(testing::read_file(dir / "settings.json"), "new");
  // Exactly one entry means that the file itself is there and both temporary files are gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(AtomicWrite, FailuresGiveTheSystemsReason) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  // The first path fails because its parent folder does not exist, the second because a file
  // cannot be renamed over a folder. The single entry counted at the end is "folder".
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

// Counts the direct entries only, hidden files and links among them, so a temporary file with a
// leading dot is counted too. Throws when the folder does not exist.
std::size_t files_in(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

mode_t permission_bits(const std::filesystem::path& path) {
  // Zeroed first, so a failed stat gives 0 instead of leftover memory.
  struct stat info {};
  ::stat(path.c_str(), &info);
  // Drops the file type bits and keeps setuid, setgid and sticky beside the usual nine.
  return info.st_mode & 07777;
}

TEST(AtomicWrite, KeepsThePermissionBitsOfTheReplacedFile) {
  testing::TempDir dir;
  testing::write_file(dir / "config.toml", "old");
  // A file put in place by a rename brings its own mode along, so the old mode has to be carried
  // over. Three different modes in a row rule out a fixed default that happens to match.
  for (const mode_t mode : {0600, 0640, 0755}) {
    ::chmod((dir / "config.toml").c_str(), mode);
    ASSERT_TRUE(write_atomically(dir / "config.toml", "new"));
    EXPECT_EQ(permission_bits(dir / "config.toml"), mode);
  }
}

TEST(AtomicWrite, WritesTheFileALinkLeadsToAndKeepsTheLink) {
  testing::TempDir dir;
  testing::write_file(dir / "dotfiles/config.toml", "old");
  std::filesystem::create_directory(dir / "home");
  // A relative link is resolved from the folder it stands in, here home, not from the working
  // directory of the process.
  std::filesystem::create_symlink("../dotfiles/config.toml", dir / "home/config.toml");

  ASSERT_TRUE(write_atomically(dir / "home/config.toml", "new"));
  // A plain rename onto the name would put a regular file where the link was and leave
  // dotfiles/config.toml at "old".
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "home/config.toml"));
  EXPECT_EQ(std::filesystem::read_symlink(dir / "home/config.toml"), "../dotfiles/config.toml");
  EXPECT_EQ(testing::read_file(dir / "dotfiles/config.toml"), "new");
  EXPECT_EQ(files_in(dir / "home"), 1u);
  EXPECT_EQ(files_in(dir / "dotfiles"), 1u) << "the temporary file went beside the target and is gone";
}

TEST(AtomicWrite, KeepsTheOwnerAndGroupOfTheReplacedFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  testing::TempDir dir;
  testing::write_file(dir / "config.toml", "old");
  // Root may give a file to ids that belong to no account. The two ids differ, so a mix-up of
  // owner and group would show, and a file newly made by this test would belong to root.
  ASSERT_EQ(::chown((dir / "config.toml").c_str(), 4242, 4343), 0);

  ASSERT_TRUE(write_atomically(dir / "config.toml", "new"));
  struct stat info {};
  ::stat((dir / "config.toml").c_str(), &info);
  EXPECT_EQ(info.st_uid, 4242u);
  EXPECT_EQ(info.st_gid, 4343u);
}

// A user who may write another user's file but not give files away is refused, and
// the file stays as it was.
TEST(AtomicWrite, RefusesWhenTheOwnerCannotBeKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "the test takes the part of two users";
  testing::TempDir dir;
  ::chmod(dir.path().c_str(), 0711);
  // The folders and the file are opened up so that the second user can reach the folder, create
  // and rename in it, and write the file. Keeping the owner is then the one thing left that can be
  // refused. The modes are set by chmod because the umask would cut them down at creation.
  std::filesystem::create_directory(dir / "shared");
  ::chmod((dir / "shared").c_str(), 0777);
  const std::filesystem::path file = dir / "shared/config.toml";
  testing::write_file(file, "old");
  ::chmod(file.c_str(), 0666);
  ASSERT_EQ(::chown(file.c_str(), 4242, 4242), 0);

  // The identity is changed in a child because a process that gives up root this way cannot take
  // it back, and the parent still has to read the results and go on with other tests.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first: once the user id is no longer root, setgid would be refused. Exit
    // status 2 means the switch failed, 1 a wrong outcome and 0 the expected refusal. _exit runs
    // no destructors, so the child's copy of dir does not act on the folder the parent is still
    // using.
    if (::setgid(4343) != 0 || ::setuid(4343) != 0) ::_exit(2);
    const auto written = write_atomically(file, "new");
    ::_exit(!written && written.error() == "its owner and group cannot be kept: Operation not permitted" ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The raw status is printed on failure: on Linux 256 stands for exit status 1 and 512 for 2.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(testing::read_file(file), "old");
  struct stat info {};
  ::stat(file.c_str(), &info);
  EXPECT_EQ(info.st_uid, 4242u);
  EXPECT_EQ(files_in(dir / "shared"), 1u);
}

// In the library and the picture cache a link planted at the name, or at the
// temporary file's name, must not send the bytes to the file it leads to.
TEST(ReplaceFile, NeverFollowsALinkAtTheNameOrTheTemporaryName) {
  testing::TempDir dir;
  testing::write_file(dir / "elsewhere/victim", "untouched");
  std::filesystem::create_directory(dir / "cache");
  std::filesystem::create_symlink(dir / "elsewhere/victim", dir / "cache/picture");
  std::filesystem::create_symlink(dir / "elsewhere/victim", dir / "cache/picture.tmp");
  // The function is asked for a name with the attempt number, and nullopt ends the attempts.
  // Offering only the planted name makes the call fail on it instead of moving on to a free one.
  const ReplaceOptions planted_temporary{
      .temporary_name = [](unsigned attempt) { return attempt == 0 ? std::optional<std::string>("picture.tmp") : std::nullopt; }};

  // Creating the temporary file must fail on any existing entry, a link included. Opening it the
  // ordinary way would follow the link and write into the victim.
  const auto refused = replace_file(dir / "cache/picture", "bytes", planted_temporary);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().step, ReplaceStep::write_temporary);
  EXPECT_EQ(refused.error().reason, "File exists");

  // With the default names the planted temporary link is not in the way, and the rename replaces
  // the link at "picture" itself. This is the opposite of write_atomically, which writes through a
  // link.
  ASSERT_TRUE(replace_file(dir / "cache/picture", "bytes"));
  EXPECT_EQ(testing::read_file(dir / "elsewhere/victim"), "untouched");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "cache/picture"));
  EXPECT_EQ(testing::read_file(dir / "cache/picture"), "bytes");
  EXPECT_EQ(files_in(dir / "elsewhere"), 1u);
  EXPECT_EQ(files_in(dir / "cache"), 2u) << "the picture and the planted temporary link, nothing else";
}

TEST(ReplaceFile, TriesTheNextTemporaryNameWhileOneIsTaken) {
  testing::TempDir dir;
  testing::write_file(dir / ".stage-0", "another writer's");
  // Attempt 0 gives ".stage-0", which is taken, so attempt 1 writes ".stage-1" and renames it to
  // the final name. The two entries left are the package and the other writer's file, whose
  // content must not change.
  const ReplaceOptions numbered{
      .temporary_name = [](unsigned attempt) { return std::optional<std::string>(".stage-" + std::to_string(attempt)); }};
  ASSERT_TRUE(replace_file(dir / "theme.tintorel", "package", numbered));
  EXPECT_EQ(testing::read_file(dir / "theme.tintorel"), "package");
  EXPECT_EQ(testing::read_file(dir / ".stage-0"), "another writer's");
  EXPECT_EQ(files_in(dir.path()), 2u);
}

// A rename refused (here by a folder at the name) fails at putting in place; with the
// copy fallback the temporary file, then the only whole copy, stays.
TEST(ReplaceFile, TellsWhichStepFailed) {
  const struct {
    bool copy_when_rename_fails;
    std::size_t files_left;
  } cases[] = {{false, 1u}, {true, 2u}};
  for (const auto& c : cases) {
    // A new folder for each row, so that files_left counts what this one call leaves.
    testing::TempDir dir;
    // The file inside makes "theme.tintorel" a folder that is not empty, so neither a rename nor a
    // copy can take its place. The folder is one entry; the temporary file kept with the fallback
    // is the second.
    testing::write_file(dir / "theme.tintorel/inside", "x");
    const auto replaced =
        replace_file(dir / "theme.tintorel", "package", ReplaceOptions{.copy_when_rename_fails = c.copy_when_rename_fails});
    ASSERT_FALSE(replaced) << c.copy_when_rename_fails;
    EXPECT_EQ(replaced.error().step, ReplaceStep::put_in_place) << c.copy_when_rename_fails;
    EXPECT_EQ(files_in(dir.path()), c.files_left) << c.copy_when_rename_fails;
  }
  testing::TempDir dir;
  // With no parent folder the temporary file cannot be created either, so the failure comes a step
  // earlier than in the rows above.
  const auto missing = replace_file(dir / "missing/theme.tintorel", "package");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().step, ReplaceStep::write_temporary);
  EXPECT_EQ(missing.error().reason, "No such file or directory");
}

TEST(CopyIfAbsent, CopiesWithThePermissionBitsAndNeverReplaces) {
  testing::TempDir dir;
  testing::write_file(dir / "config.toml", "first");
  ::chmod((dir / "config.toml").c_str(), 0600);
  std::filesystem::create_directory(dir / "state");

  ASSERT_TRUE(copy_if_absent(dir / "config.toml", dir / "state/backup.toml"));
  EXPECT_EQ(testing::read_file(dir / "state/backup.toml"), "first");
  EXPECT_EQ(permission_bits(dir / "state/backup.toml"), 0600u) << "a config's secrets stay the user's";

  // The source changes between the calls, so the backup still reading "first" proves that the
  // second call copied nothing. An existing target counts as success, not as an error, so callers
  // can repeat the call freely.
  testing::write_file(dir / "config.toml", "second");
  ASSERT_TRUE(copy_if_absent(dir / "config.toml", dir / "state/backup.toml"));
  EXPECT_EQ(testing::read_file(dir / "state/backup.toml"), "first");
  EXPECT_EQ(files_in(dir / "state"), 1u);
}

TEST(CopyIfAbsent, FailuresGiveTheSystemsReasonAndLeaveNothing) {
  testing::TempDir dir;
  testing::write_file(dir / "config.toml", "x");
  const struct {
    std::filesystem::path from;
    std::filesystem::path to;
    const char* reason;
  } cases[] = {
      {dir / "missing.toml", dir / "backup.toml", "No such file or directory"},
      {dir / "config.toml", dir / "missing/backup.toml", "No such file or directory"},
  };
  for (const auto& c : cases) {
    const auto copied = copy_if_absent(c.from, c.to);
    ASSERT_FALSE(copied) << c.from << " " << c.to;
    EXPECT_EQ(copied.error(), c.reason) << c.from << " " << c.to;
  }
  // Only config.toml is left. In the first row the folder for the backup does exist, so an empty
  // backup.toml created before the source was opened would be counted here.
  EXPECT_EQ(files_in(dir.path()), 1u);
}

}  // namespace
}  // namespace tintorel::platform
