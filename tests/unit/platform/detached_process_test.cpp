/*
 * Starts shell programs through platform::start_detached with a log opened twice, and judges the
 * result by what lands in that log or by the error text handed back. The started program is not
 * joined, so the first test polls the log file until the last line the script prints appears or
 * ten seconds pass.
 */
#include "platform/detached_process.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tintorel {
namespace {

using namespace std::chrono_literals;

// The program writes both outputs after whatever the log held, in a session of its own,
// and its id is the one returned.
TEST(DetachedProcess, AppendsBothOutputsToTheLog) {
  testing::TempDir dir;
  auto output = platform::AppendFile::open(dir / "launch.log");
  ASSERT_TRUE(output) << output.error();
  auto errors = output->duplicate();
  ASSERT_TRUE(errors) << errors.error();
  output->write("header\n");

  // The sixth field of /proc/PID/stat is the session id, and a session leader's session id equals
  // its own pid. So own-session is printed only if the shell leads a session of its own, and
  // printing it last makes it the sign that both earlier lines are in.
  const auto started = platform::start_detached(
      "/bin/sh", {"-c", "echo out; echo err >&2; set -- $(cat /proc/$$/stat); [ \"$6\" = $$ ] && echo own-session $$"},
      *output, *errors);

  ASSERT_TRUE(started) << started.error();
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::string log;
  while ((log = testing::read_file(dir / "launch.log")).find("own-session") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(log, "header\nout\nerr\nown-session " + std::to_string(*started) + "\n");
}

TEST(DetachedProcess, ReportsWhyAProgramDidNotStart) {
  testing::TempDir dir;
  testing::write_file(dir / "not-executable", "#!/bin/sh\n");
  auto output = platform::AppendFile::open(dir / "launch.log");
  auto errors = output->duplicate();

  const auto missing = platform::start_detached(dir / "missing", {}, *output, *errors);
  const auto refused = platform::start_detached(dir / "not-executable", {}, *output, *errors);

  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Permission denied");
  EXPECT_FALSE(platform::AppendFile::open(dir / "no-folder/launch.log"));
}

}  // namespace
}  // namespace tintorel
