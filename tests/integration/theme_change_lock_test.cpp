#include "context/app_context.hpp"
#include "flows/theme_trial.hpp"

#include "child_process.hpp"
#include "eventually.hpp"
#include "recording_shell.hpp"
#include "run_task.hpp"
#include "scoped_env.hpp"
#include "temp_dir.hpp"
#include "tintorel_binary.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

#include <future>

namespace tintorel::app {
namespace {

using namespace std::chrono_literals;
using testing::eventually;

using LockRelease = boost::asio::experimental::concurrent_channel<void(boost::system::error_code)>;

// Holds the lock from when `taken` is told (whether the file's lock came with it) until
// something arrives on `release`.
Task<void> hold_theme_change(ThemeChangeLock& lock, std::promise<bool>& taken, LockRelease& release) {
  auto held = co_await lock.lock();
  taken.set_value(held.across_processes.has_value());
  co_await release.async_receive(boost::asio::use_awaitable);
}

constexpr const char* waiting_line = "waiting for another Tintorel to finish changing Codex's theme";

// A command line run that changes the theme waits while another process holds the
// theme-change lock, and goes on once that one lets go.
class ThemeChangeLockTest : public ::testing::Test {
 protected:
  // The holding task may still wait for its release: stop it before what it uses goes.
  void TearDown() override { runtime.shutdown(); }

  Runtime runtime;
};

TEST_F(ThemeChangeLockTest, ACommandLineRestoreWaitsForTheProcessThatHoldsIt) {
  testing::TempDir home;
  const testing::TintorelBinary tintorel(home);
  testing::ScopedEnv env(testing::ScopedEnv::setting(tintorel.environment({{"TINTOREL_LOG", "info"}})));
  testing::RecordingShell shell;
  testing::ScriptedLauncher launcher{std::string("unused")};
  AppContext context{runtime, shell, launcher, AppPaths::from_system(), default_cdp_port};
  ASSERT_EQ(*context.paths.local_data, tintorel.local_data());

  std::promise<bool> taken;
  LockRelease release(runtime.executor(), 1);
  auto holding = boost::asio::co_spawn(runtime.executor(), hold_theme_change(context.theme_change, taken, release),
                                       boost::asio::use_future);
  ASSERT_TRUE(taken.get_future().get()) << "the lock file is held too";
  testing::ChildProcess restore({TINTOREL_BINARY, "restore"}, home / "restore.log");
  ASSERT_TRUE(eventually([&] { return testing::read_file(home / "restore.log").contains(waiting_line); }))
      << testing::read_file(home / "restore.log");
  EXPECT_TRUE(restore.running()) << "it waits for the lock: " << testing::read_file(home / "restore.log");

  release.try_send(boost::system::error_code());
  holding.get();
  ASSERT_TRUE(eventually([&] { return !restore.running(); }, 30s)) << testing::read_file(home / "restore.log");
  const std::string log = testing::read_file(home / "restore.log");
  EXPECT_EQ(log.find(waiting_line), log.rfind(waiting_line)) << "said once: " << log;
}

// Closing the window ends a try only when one runs: with none there is nothing to take
// out of the pages, so it does not wait while another Tintorel changes Codex's theme.
TEST_F(ThemeChangeLockTest, EndingATryWhenNoneRunsDoesNotWaitForAnotherProcessesTurn) {
  testing::TempDir home;
  const testing::TintorelBinary tintorel(home);
  testing::ScopedEnv env(testing::ScopedEnv::setting(tintorel.environment({{"TINTOREL_LOG", "info"}})));
  testing::RecordingShell shells[2];
  testing::ScriptedLauncher launcher{std::string("unused")};
  // Two contexts stand for two processes: each opens the lock file on its own.
  AppContext other{runtime, shells[0], launcher, AppPaths::from_system(), default_cdp_port};
  AppContext window{runtime, shells[1], launcher, AppPaths::from_system(), default_cdp_port};

  std::promise<bool> taken;
  LockRelease release(runtime.executor(), 1);
  auto holding = boost::asio::co_spawn(runtime.executor(), hold_theme_change(other.theme_change, taken, release),
                                       boost::asio::use_future);
  ASSERT_TRUE(taken.get_future().get()) << "the lock file is held too";
  auto ended = boost::asio::co_spawn(runtime.executor(), end_trial(window, TrialEnd::stopped), boost::asio::use_future);
  ASSERT_EQ(ended.wait_for(10s), std::future_status::ready) << "it waited for the other's turn";
  EXPECT_FALSE(ended.get()) << "no try ran";

  release.try_send(boost::system::error_code());
  holding.get();
}

}  // namespace
}  // namespace tintorel::app
