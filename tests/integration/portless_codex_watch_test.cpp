/*
 * Drives a PortlessCodexWatch by hand against a child process that stands in for Codex, and checks
 * when it tells the user and when it restarts Codex. A test calls look once per pass, so no timer
 * is involved. The fixture's settings already name an applied theme, without which the watch stays
 * silent. The outcome is read from two recorders: the notifications shown, and the ports the
 * scripted launcher was asked to restart on.
 */
#include "cdp_monitor/portless_codex_watch.hpp"

#include "child_process.hpp"
#include "eventually.hpp"
#include "recording_shell.hpp"
#include "run_task.hpp"
#include "scoped_env.hpp"
#include "temp_dir.hpp"
#include "unused_port.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace tintorel::app {
namespace {

using testing::eventually;

// The notifications as the user would see them, and their actions to pick.
class NotificationRecorder final : public Notifier {
 public:
  void notify(Notification notification) override {
    std::lock_guard lock(mutex_);
    shown_.push_back(std::move(notification));
  }
  // Returns a copy made under the lock, so a later notify that grows the vector can't disturb the
  // caller.
  std::vector<Notification> shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Notification> shown_;
};

// A Codex of its own: a copy of sleep found as the Codex executable, run without any
// DevTools port.
class PortlessCodexWatchTest : public ::testing::Test {
 protected:
  PortlessCodexWatchTest() {
    std::filesystem::create_directories(codex.parent_path());
    std::filesystem::copy_file("/bin/sleep", codex);
    EXPECT_TRUE(context.settings.save({.cdp_port = port, .applied_theme_id = "midnight-ink"}));
  }
  // The runtime is declared before the context, launcher and notifier, so it would outlive them;
  // shutting it down here ends its work while they still exist.
  void TearDown() override { runtime.shutdown(); }

  // make_unique runs before the old pointer is released, so a Codex still running has to be
  // stopped first or the two overlap for a moment.
  void start_codex() { running = std::make_unique<testing::ChildProcess>(std::vector<std::string>{codex.string(), "600"}, root / "codex.out"); }
  void look(PortlessCodexWatch& watch) { testing::run_task(runtime, watch.look(context, CdpServerStatus::initial(port))); }

  // Order matters from here on: codex is built from root, env from codex, and context from
  // runtime, shell, launcher, root and port.
  testing::TempDir root;
  const std::filesystem::path codex = root / "Codex app" / "Codex";
  testing::ScopedEnv env{{{"TINTOREL_CODEX_EXE", codex.string()}}};
  const std::uint16_t port = testing::unused_port();
  Runtime runtime;
  testing::RecordingShell shell;
  testing::ScriptedLauncher launcher{std::string("Launched ChatGPT")};
  AppContext context{runtime, shell, launcher, AppPaths::inside(root.path()), port};
  NotificationRecorder notifier;
  std::unique_ptr<testing::ChildProcess> running;
};

TEST_F(PortlessCodexWatchTest, TellsOncePerCodexStartAndRestartsOnlyWhenTheUserPicksTheAction) {
  PortlessCodexWatch watch(notifier);
  look(watch);
  EXPECT_TRUE(notifier.shown().empty()) << "no Codex runs";

  start_codex();
  for (int pass = 0; pass < 5; ++pass) look(watch);
  ASSERT_EQ(notifier.shown().size(), 1u) << "told once, not at every look";
  // Copied, because shown returns a temporary and a reference to its front would dangle.
  const Notification told = notifier.shown().front();
  EXPECT_EQ(told.title, portless_codex_title);
  ASSERT_TRUE(told.action.has_value());
  EXPECT_EQ(told.action->label, "Restart Codex");
  EXPECT_TRUE(launcher.restarted_ports().empty()) << "nothing restarts before the user asks";
  told.action->run();
  // Polled, since the restart may still be under way when run returns.
  EXPECT_TRUE(eventually([&] { return launcher.restarted_ports() == std::vector<std::uint16_t>{port}; }));

  // Codex ends and starts again, still without the port: a new start, told again.
  running->stop();
  look(watch);
  start_codex();
  look(watch);
  look(watch);
  EXPECT_EQ(notifier.shown().size(), 2u);
  EXPECT_EQ(launcher.restarted_ports().size(), 1u);
}

TEST_F(PortlessCodexWatchTest, RestartsCodexOnceWhenTheSettingsAllowIt) {
  ASSERT_TRUE(context.settings.update([](AppSettings& settings) { settings.restart_codex_to_apply = true; }));
  PortlessCodexWatch watch(notifier);
  start_codex();
  for (int pass = 0; pass < 5; ++pass) look(watch);
  ASSERT_EQ(notifier.shown().size(), 1u);
  EXPECT_FALSE(notifier.shown().front().action.has_value());
  // Every look is given the same unconnected status, even after the restart, and still only one of
  // the five may restart Codex.
  EXPECT_EQ(launcher.restarted_ports(), std::vector<std::uint16_t>{port}) << "one restart, never a loop";
}

TEST_F(PortlessCodexWatchTest, SaysNothingWithoutAnAppliedThemeOrWhenCodexAnswers) {
  PortlessCodexWatch watch(notifier);
  start_codex();
  CdpServerStatus answering = CdpServerStatus::initial(port);
  answering.connected = true;
  // Each of the two looks lifts one condition: here the theme is applied but Codex answers, below
  // Codex doesn't answer but no theme is applied.
  testing::run_task(runtime, watch.look(context, answering));
  ASSERT_TRUE(context.settings.update([](AppSettings& settings) { settings.applied_theme_id.reset(); }));
  look(watch);
  EXPECT_TRUE(notifier.shown().empty());
  EXPECT_TRUE(launcher.restarted_ports().empty());
}

}  // namespace
}  // namespace tintorel::app
