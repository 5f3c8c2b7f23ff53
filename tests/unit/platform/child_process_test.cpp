#include "platform/child_process.hpp"

#include "eventually.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>

namespace tintorel {
namespace {

using namespace std::chrono_literals;

// Both outputs reach the log, after what it held, and a program found through the
// search path tells its own exit status.
TEST(ChildProcess, AppendsBothOutputsToTheLogAndTellsTheExitStatus) {
  testing::TempDir dir;
  testing::write_file(dir / "program.log", "header\n");
  auto child = platform::ChildProcess::start("sh", {"-c", "echo out; echo err >&2; read line; exit 3"},
                                             dir / "program.log");
  ASSERT_TRUE(child) << child.error();
  // Standard input is empty: `read` ends at once and the program exits by itself.
  while ((*child)->running()) std::this_thread::sleep_for(10ms);
  EXPECT_EQ((*child)->stop(5s), 3);
  EXPECT_EQ(testing::read_file(dir / "program.log"), "header\nout\nerr\n");
}

// What the program started goes with it; a program that ignores the request to end is
// killed after the grace, and a second stop signals nothing.
TEST(ChildProcess, StopEndsTheWholeGroup) {
  testing::TempDir dir;
  auto child = platform::ChildProcess::start(
      "/bin/sh", {"-c", "trap '' TERM; sleep 600 & echo $! > " + (dir / "helper").string() + "; wait"},
      dir / "program.log");
  ASSERT_TRUE(child) << child.error();
  while (testing::read_file(dir / "helper").empty()) std::this_thread::sleep_for(10ms);
  const pid_t helper = std::stoi(testing::read_file(dir / "helper"));

  EXPECT_EQ((*child)->stop(200ms), -1);
  EXPECT_FALSE((*child)->running());
  EXPECT_EQ((*child)->stop(200ms), -1);
  // The helper was in the group: killed too (a zombie until init reaps it, then gone).
  const auto stat = "/proc/" + std::to_string(helper) + "/stat";
  EXPECT_TRUE(testing::eventually([&] {
    const std::string state = testing::read_file(stat);
    return state.empty() || state.find(") Z ") != std::string::npos;
  })) << testing::read_file(stat);
}

TEST(ChildProcess, ReportsAProgramThatIsNotThere) {
  testing::TempDir dir;
  auto child = platform::ChildProcess::start(dir / "missing", {}, dir / "program.log");
  ASSERT_FALSE(child);
  EXPECT_EQ(child.error(), "No such file or directory");
}

}  // namespace
}  // namespace tintorel
