#include "platform/codex_processes.hpp"

#include "child_process.hpp"
#include "eventually.hpp"
#include "launched_process.hpp"
#include "platform/append_file.hpp"
#include "platform/detached_process.hpp"
#include "temp_dir.hpp"
#include "unused_port.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace tintorel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::CodexIdentity;

void make_script(const fs::path& path, std::string_view body) {
  testing::write_file(path, "#!/bin/sh\n" + std::string(body) + "\n");
  fs::permissions(path, fs::perms::owner_all);
}

// A forked child runs the test's own file until its exec, and a script's shell until
// its own exec: wait until the process runs `file`, so that it is there to be judged.
void wait_until_it_runs(pid_t pid, const fs::path& file) {
  const fs::path exe = "/proc/" + std::to_string(pid) + "/exe";
  std::error_code error;
  ASSERT_TRUE(testing::eventually([&] { return fs::equivalent(exe, file, error); })) << pid << " never ran " << file;
}

// The identities a test names: by the app's file alone, or by a launch record alone.
CodexIdentity app_at(const fs::path& file) {
  CodexIdentity codex;
  codex.app = file;
  return codex;
}

CodexIdentity recorded_in(const fs::path& record) {
  CodexIdentity codex;
  codex.launch_record = record;
  return codex;
}

// The app's processes are those running its file: as their executable, or as the
// script its #! interpreter runs. Another program of the same name, or a pager open on
// the script, is not one of them.
TEST(CodexProcesses, StopsTheAppsProcessesAndNothingElse) {
  testing::TempDir dir;
  fs::create_directories(dir / "app");
  fs::create_directories(dir / "cli");
  fs::copy_file("/bin/sleep", dir / "app/ChatGPT");
  fs::copy_file("/bin/sleep", dir / "cli/ChatGPT");  // same name and content, another file
  make_script(dir / "app/Codex", "sleep 600");
  make_script(dir / "cli/codex", "sleep 600");

  testing::ChildProcess binary_app({(dir / "app/ChatGPT").string(), "600"}, dir / "out.log");
  testing::ChildProcess script_app({(dir / "app/Codex").string()}, dir / "out.log");
  testing::ChildProcess lookalike({(dir / "cli/ChatGPT").string(), "600"}, dir / "out.log");
  testing::ChildProcess cli({(dir / "cli/codex").string()}, dir / "out.log");
  // Open on the script, which stands first on its command line as in an editor's.
  testing::ChildProcess pager({"/usr/bin/tail", (dir / "app/Codex").string(), "--follow"}, dir / "out.log");

  for (const auto* file : {"app/ChatGPT", "app/Codex", "cli/ChatGPT", "cli/codex"}) {
    const CodexIdentity app = app_at(dir / file);
    ASSERT_TRUE(testing::eventually([&] { return platform::codex_running(app); })) << file;
  }
  wait_until_it_runs(pager.pid(), "/usr/bin/tail");
  platform::stop_codex(app_at(dir / "app/ChatGPT"));
  platform::stop_codex(app_at(dir / "app/Codex"));
  EXPECT_TRUE(testing::eventually([&] { return !binary_app.running(); }, 10s));
  EXPECT_TRUE(testing::eventually([&] { return !script_app.running(); }, 10s));
  EXPECT_FALSE(platform::codex_running(app_at(dir / "app/ChatGPT")));
  EXPECT_FALSE(platform::codex_running({}));
  EXPECT_TRUE(lookalike.running());
  EXPECT_TRUE(cli.running());
  EXPECT_TRUE(pager.running());
}

// When the app's path is a link to a binary that other programs share, only what was
// started through the link is the app.
TEST(CodexProcesses, ALinkToASharedBinaryStopsOnlyWhatRanThroughTheLink) {
  testing::TempDir dir;
  fs::create_directories(dir / "shared");
  fs::create_directories(dir / "app");
  fs::copy_file("/bin/sleep", dir / "shared/runtime");
  fs::create_symlink(dir / "shared/runtime", dir / "app/Codex");

  testing::ChildProcess app({(dir / "app/Codex").string(), "600"}, dir / "out.log");
  testing::ChildProcess other({(dir / "shared/runtime").string(), "600"}, dir / "out.log");
  wait_until_it_runs(app.pid(), dir / "shared/runtime");
  wait_until_it_runs(other.pid(), dir / "shared/runtime");

  platform::stop_codex(app_at(dir / "app/Codex"));
  EXPECT_TRUE(testing::eventually([&] { return !app.running(); }, 10s));
  EXPECT_TRUE(other.running());
}

// A launcher that execs the real program leaves nothing of the app's file in the
// process: the launch record still tells it, for as long as the recorded id is the
// process that was started.
TEST(CodexProcesses, AnExecLauncherIsKnownByTheLaunchRecord) {
  testing::TempDir dir;
  fs::create_directories(dir / "real");
  fs::copy_file("/bin/sleep", dir / "real/codex-bin");
  make_script(dir / "Codex", "exec \"" + (dir / "real/codex-bin").string() + "\" 600");
  auto log = platform::AppendFile::open(dir / "launch.log");
  auto errors = log->duplicate();

  const auto started = platform::start_detached(dir / "Codex", {}, *log, *errors);
  ASSERT_TRUE(started) << started.error();
  testing::LaunchedProcess launched(*started);
  platform::record_launched_codex(*started, dir / "launched");
  wait_until_it_runs(*started, dir / "real/codex-bin");

  const CodexIdentity codex{.app = dir / "Codex", .launch_record = dir / "launched", .devtools_port = {}};
  EXPECT_FALSE(platform::codex_running(app_at(dir / "Codex")));
  EXPECT_TRUE(platform::codex_running(codex));
  platform::stop_codex(codex);
  EXPECT_TRUE(testing::eventually([&] { return !launched.running(); }, 10s));

  // A record that names a live process with a start time not its own names an id the
  // system has since given to another process.
  const auto other = platform::start_detached("/bin/sleep", {"600"}, *log, *errors);
  ASSERT_TRUE(other) << other.error();
  const testing::LaunchedProcess bystander(*other);
  wait_until_it_runs(*other, "/bin/sleep");
  platform::record_launched_codex(*other, dir / "current");
  testing::write_file(dir / "stale", std::to_string(*other) + " 1\n");
  EXPECT_TRUE(platform::codex_running(recorded_in(dir / "current")));
  platform::stop_codex(recorded_in(dir / "stale"));
  EXPECT_FALSE(platform::codex_running(recorded_in(dir / "stale")));
  EXPECT_TRUE(bystander.running());
}

// A launcher that starts the real program and ends: of the session it leaves, the
// process listening on the DevTools port is Codex, and nothing else in it.
TEST(CodexProcesses, AfterTheLauncherEndsTheDevToolsListenerOfItsSessionIsCodex) {
  testing::TempDir dir;
  const std::uint16_t port = testing::unused_port();
  make_script(dir / "Codex", "node -e \"require('net').createServer().listen(" + std::to_string(port) +
                                 ", '127.0.0.1'); setInterval(() => {}, 1000)\" &\n"
                                 "sleep 600 &\n"
                                 "echo $! > \"" + (dir / "helper").string() + "\"\n"
                                 // It ends once its start is on record, as a launcher would, later.
                                 "while [ ! -e \"" + (dir / "launched").string() + "\" ]; do sleep 0.05; done");
  auto log = platform::AppendFile::open(dir / "launch.log");
  auto errors = log->duplicate();

  const auto started = platform::start_detached(dir / "Codex", {}, *log, *errors);
  ASSERT_TRUE(started) << started.error();
  std::optional<testing::LaunchedProcess> helper;  // ended with the launcher's group below
  testing::LaunchedProcess launcher(*started);     // its process group holds all it started
  platform::record_launched_codex(*started, dir / "launched");
  ASSERT_TRUE(testing::eventually([&] { return !launcher.running() && fs::exists(dir / "helper"); }));
  pid_t helper_id = 0;
  std::ifstream(dir / "helper") >> helper_id;
  helper.emplace(helper_id);

  const CodexIdentity codex{.app = dir / "Codex", .launch_record = dir / "launched", .devtools_port = port};
  ASSERT_TRUE(testing::eventually([&] { return platform::codex_running(codex); }));
  EXPECT_FALSE(platform::codex_running(recorded_in(dir / "launched")));
  platform::stop_codex(codex);
  EXPECT_TRUE(testing::eventually([&] { return !platform::codex_running(codex); }, 10s));
  EXPECT_TRUE(helper->running());
}

// Only the current user's processes are looked at: another user's run of the app's
// very file is left alone.
TEST(CodexProcesses, AnotherUsersProcessIsNeverTouched) {
  if (::geteuid() != 0) GTEST_SKIP() << "starting a process as another user needs root";
  testing::TempDir dir;
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::copy_file("/bin/sleep", dir / "ChatGPT");
  fs::permissions(dir / "ChatGPT", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);

  testing::ChildProcess theirs(
      {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", (dir / "ChatGPT").string(), "600"},
      dir / "out.log");
  testing::ChildProcess ours({(dir / "ChatGPT").string(), "600"}, dir / "out.log");
  wait_until_it_runs(theirs.pid(), dir / "ChatGPT");
  wait_until_it_runs(ours.pid(), dir / "ChatGPT");

  platform::stop_codex(app_at(dir / "ChatGPT"));
  EXPECT_TRUE(testing::eventually([&] { return !ours.running(); }, 10s));
  EXPECT_TRUE(theirs.running());
}

}  // namespace
}  // namespace tintorel
