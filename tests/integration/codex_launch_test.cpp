#include "launch/launch_codex.hpp"

#include "codex_standin.hpp"
#include "child_process.hpp"
#include "eventually.hpp"
#include "launched_process.hpp"
#include "log_capture.hpp"
#include "run_task.hpp"
#include "scoped_env.hpp"
#include "temp_dir.hpp"
#include "tintorel_binary.hpp"
#include "unused_port.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace tintorel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using testing::run_task;

// Expected word for word twice: on the error output of a refused start, and in the report where
// the path of the executable would stand.
constexpr std::string_view not_found =
    "Codex/ChatGPT app not found. Install the OpenAI Codex (ChatGPT) desktop app from the Microsoft Store or "
    "desktop installer, then try again.";

// The program with its own folders, a private copy of the stand-in as the Codex
// executable and a search path that adds a folder of this test's own.
struct LaunchFixture {
  // Has to stay the first member: the others are initialised from it in declaration order, and it
  // is destroyed after them.
  testing::TempDir home;
  testing::TintorelBinary tintorel{home};
  // The same path goes into TINTOREL_CODEX_EXE and, in some tests, to a CodexStandin started
  // beforehand, so the running Codex and the configured one are the same file.
  std::filesystem::path codex = testing::copy_standin(home / "Codex app");
  std::filesystem::path bin = home / "bin";

  LaunchFixture() { std::filesystem::create_directories(bin); }

  // Built anew for each run, so a test that reassigns codex changes what later runs see. The
  // fixture's bin folder comes before the inherited PATH, so a tool placed there is found first.
  // PATH must be set for the test itself, as a null from getenv cannot be appended to a string.
  std::map<std::string, std::string> environment() const {
    return {{"TINTOREL_CODEX_EXE", codex.string()}, {"PATH", bin.string() + ":" + std::getenv("PATH")}};
  }
  testing::ProcessResult run(const std::vector<std::string>& arguments) const {
    return tintorel.run(arguments, environment());
  }
  std::filesystem::path launch_log() const { return tintorel.app_data() / "codex-launch.log"; }
  // A log that does not exist reads as empty text, which lets launched() be called after a run
  // that should have started nothing.
  std::string launch_log_text() const {
    return std::filesystem::exists(launch_log()) ? testing::read_file(launch_log()) : std::string();
  }
  // The stand-ins the program started, each stopped by its id when the result goes;
  // read right after every run that may start one.
  std::vector<std::unique_ptr<testing::LaunchedProcess>> launched() const {
    std::vector<std::unique_ptr<testing::LaunchedProcess>> processes;
    // The order of the ids is kept: the exec launcher test takes launched[0] for the older Codex
    // and launched[1] for its replacement.
    for (const pid_t pid : testing::standin_pids(launch_log_text())) {
      processes.push_back(std::make_unique<testing::LaunchedProcess>(pid));
    }
    return processes;
  }
};

// The JSON argument of set_cdp_port: port 9335 becomes {"port":9335}.
std::string set_port(std::uint16_t port) { return R"({"port":)" + std::to_string(port) + "}"; }

TEST(CodexLaunch, CodexAlreadyAnsweringIsLeftAlone) {
  LaunchFixture fixture;
  testing::CodexStandin standin(1, fixture.codex);

  const auto result = fixture.run({"invoke", "set_cdp_port", set_port(standin.port())});
  const auto launched = fixture.launched();  // ends what a fault would have started

  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_THAT(result.err, HasSubstr("Codex already exposing CDP on port " + std::to_string(standin.port())));
  EXPECT_TRUE(standin.running());
  EXPECT_FALSE(std::filesystem::exists(fixture.launch_log()));
}

// A Codex without the endpoint on the new port is stopped and started again with
// exactly the two switches; a command-line tool called codex is not touched.
TEST(CodexLaunch, SettingThePortRestartsCodexOnIt) {
  LaunchFixture fixture;
  testing::CodexStandin old_codex(1, fixture.codex);
  // Shares the name codex with the app but not its path, and sleeps long enough to be still alive
  // when the test looks at it.
  testing::write_file(fixture.bin / "codex", "#!/bin/sh\nsleep 600\n");
  std::filesystem::permissions(fixture.bin / "codex", std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  testing::ChildProcess codex_cli({(fixture.bin / "codex").string()}, fixture.home / "cli.log");
  // Nothing listens here, so the running Codex cannot be taken as already answering on the
  // requested port and has to be restarted.
  const std::uint16_t port = testing::unused_port();

  const auto result = fixture.run({"invoke", "set_cdp_port", set_port(port)});
  const auto launched = fixture.launched();

  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_THAT(result.err, HasSubstr("restarting with remote debugging"));
  EXPECT_THAT(result.err, HasSubstr("Launched ChatGPT with --remote-debugging-port=" + std::to_string(port)));
  EXPECT_FALSE(old_codex.running());
  EXPECT_TRUE(codex_cli.running());
  // Fatal, because launched[0] is read next.
  ASSERT_EQ(launched.size(), 1u) << fixture.launch_log_text();
  EXPECT_THAT(launched[0]->command_line(),
              ElementsAre(fixture.codex.string(), (fixture.home / "Codex app/codex_standin.mjs").string(),
                          "--remote-debugging-address=127.0.0.1",
                          "--remote-debugging-port=" + std::to_string(port)));
  EXPECT_THAT(fixture.launch_log_text(), StartsWith("\n--- launch unix:"));
  EXPECT_THAT(fixture.launch_log_text(), HasSubstr(" port=" + std::to_string(port) + " exe=" + fixture.codex.string() +
                                                   " ---\ncodex-standin: DevTools on 127.0.0.1:"));

  const auto status = fixture.run({"status", "--json"});
  EXPECT_THAT(status.out, HasSubstr(R"("connected":true,"port":)" + std::to_string(port)));
}

// Codex installed as a launcher that execs the real program (as many Linux packages
// are): nothing of the launcher's file is left in the process, and the program knows
// the Codex it started by its launch record. Moving the port stops that Codex and
// starts exactly one new one beside none.
TEST(CodexLaunch, ACodexStartedThroughAnExecLauncherIsRestartedNotDoubled) {
  LaunchFixture fixture;
  const std::filesystem::path real_program = fixture.codex;
  fixture.codex = fixture.home / "launcher/Codex";
  std::filesystem::create_directories(fixture.codex.parent_path());
  // exec replaces the shell under the same process id, so the running process shows the real
  // program and not the configured launcher. The quoted "$@" hands the switches on unchanged.
  testing::write_file(fixture.codex, "#!/bin/sh\nexec \"" + real_program.string() + "\" \"$@\"\n");
  std::filesystem::permissions(fixture.codex, std::filesystem::perms::owner_all);
  const std::uint16_t first_port = testing::unused_port();
  // The codex subcommand is given no port argument; it takes the port from this settings file.
  testing::write_file(fixture.tintorel.app_data() / "settings.json",
                      R"({"cdpPort": )" + std::to_string(first_port) + "}");

  const auto started = fixture.run({"codex", "--start"});
  ASSERT_EQ(started.exit_code, 0) << started.err;
  const auto report = fixture.run({"codex"});
  // Chosen while the first Codex holds first_port, so the two ports differ and the move is a real
  // one.
  const std::uint16_t second_port = testing::unused_port();
  const auto moved = fixture.run({"invoke", "set_cdp_port", set_port(second_port)});
  // One call after both runs is enough, as the log keeps the records of both launches. An earlier
  // result would end the first Codex when it went out of scope.
  const auto launched = fixture.launched();

  EXPECT_THAT(report.out, HasSubstr("Running: yes\n"));
  ASSERT_EQ(moved.exit_code, 0) << moved.err;
  EXPECT_THAT(moved.err, HasSubstr("restarting with remote debugging"));
  ASSERT_EQ(launched.size(), 2u) << fixture.launch_log_text();
  // Polled, since the old process may take a moment to disappear after the command has returned.
  EXPECT_TRUE(testing::eventually([&] { return !launched[0]->running(); }));
  EXPECT_TRUE(launched[1]->running());
  EXPECT_THAT(launched[1]->command_line(), ::testing::Contains("--remote-debugging-port=" + std::to_string(second_port)));
}

TEST(CodexLaunch, CodexSubcommandStartsCodexAndReportsIt) {
  LaunchFixture fixture;
  const std::uint16_t port = testing::unused_port();
  testing::write_file(fixture.tintorel.app_data() / "settings.json", R"({"cdpPort": )" + std::to_string(port) + "}");

  const auto started = fixture.run({"codex", "--start"});
  const auto launched = fixture.launched();
  const auto report = fixture.run({"codex"});

  ASSERT_EQ(started.exit_code, 0) << started.err;
  // The whole standard output is compared, so an additional line there fails the test too.
  EXPECT_EQ(started.out, "Making sure Codex answers on port " + std::to_string(port) +
                             "; starting it can take a while...\n"
                             "Launched ChatGPT with --remote-debugging-port=" + std::to_string(port) + "\n");
  EXPECT_EQ(launched.size(), 1u) << fixture.launch_log_text();
  EXPECT_EQ(report.exit_code, 0) << report.err;
  EXPECT_THAT(report.out, HasSubstr("Codex: " + fixture.codex.string() + "\nRunning: yes\n"));
  EXPECT_THAT(report.out, HasSubstr("DevTools on port " + std::to_string(port) + ": answers (1 page)\n"));
}

TEST(CodexLaunch, APortHeldByAnotherProgramStartsNothing) {
  LaunchFixture fixture;
  boost::asio::io_context io;
  // Port 0 lets the system pick a free port. The acceptor listens on it but accepts nothing, so
  // the port is taken without any DevTools answer behind it. It has to outlive the run below.
  boost::asio::ip::tcp::acceptor holder(io, {boost::asio::ip::address_v4::loopback(), 0});
  const std::uint16_t port = holder.local_endpoint().port();
  testing::write_file(fixture.tintorel.app_data() / "settings.json", R"({"cdpPort": )" + std::to_string(port) + "}");

  const auto result = fixture.run({"codex", "--start"});
  const auto launched = fixture.launched();  // ends what a fault would have started

  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(result.err, HasSubstr("port " + std::to_string(port) + " is already in use by another process"));
  // The refusal comes before the log is opened, so not even a header is left behind.
  EXPECT_FALSE(std::filesystem::exists(fixture.launch_log()));
}

TEST(CodexLaunch, WithoutAnExecutableNothingIsStartedOrLogged) {
  LaunchFixture fixture;
  testing::write_file(fixture.bin / "codex", "#!/bin/sh\n");  // the command-line tool is not the app
  std::filesystem::permissions(fixture.bin / "codex", std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  const std::map<std::string, std::string> without_app = {{"TINTOREL_CODEX_EXE", (fixture.home / "missing").string()},
                                                          {"PATH", fixture.bin.string()}};

  const auto started = fixture.tintorel.run({"codex", "--start"}, without_app);
  const auto report = fixture.tintorel.run({"codex"}, without_app);
  const auto launched = fixture.launched();  // ends what a fault would have started

  EXPECT_EQ(started.exit_code, 1);
  EXPECT_THAT(started.err, HasSubstr(std::string(not_found) + "\n"));
  EXPECT_FALSE(std::filesystem::exists(fixture.launch_log()));
  EXPECT_THAT(report.out, HasSubstr("Codex: " + std::string(not_found) + "\nRunning: no\n"));
  EXPECT_THAT(report.out, Not(HasSubstr("answers (")));
}

// Does for a given log path what launched() does for the fixture's, for tests that call
// launch_codex without a fixture. A missing log gives an empty vector.
std::vector<std::unique_ptr<testing::LaunchedProcess>> standins_in(const std::filesystem::path& log) {
  std::vector<std::unique_ptr<testing::LaunchedProcess>> processes;
  if (!std::filesystem::exists(log)) return processes;
  for (const pid_t pid : testing::standin_pids(testing::read_file(log))) {
    processes.push_back(std::make_unique<testing::LaunchedProcess>(pid));
  }
  return processes;
}

// Uses lstat, so a symbolic link would report its own mode and not its target's. The mask drops
// the file type: a folder's 040700 becomes 0700.
mode_t permission_bits(const std::filesystem::path& path) {
  // Zeroed so that a failed lstat yields 0, which matches none of the expected modes.
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// A link planted where the launch log goes would send Codex's output into the file
// it leads to; the launch is refused before anything is written or started.
TEST(CodexLaunch, ALinkWhereTheLaunchLogGoesIsNotFollowed) {
  testing::TempDir dir;
  const std::filesystem::path codex = testing::copy_standin(dir / "Codex app");
  testing::write_file(dir / "victim.txt", "theirs\n");
  std::filesystem::create_directories(dir / "logs");
  std::filesystem::create_symlink(dir / "victim.txt", dir / "logs/codex-launch.log");
  // launch_codex runs in this process, so the executable is set in the test's own environment for
  // the length of the test.
  testing::ScopedEnv environment{{{"TINTOREL_CODEX_EXE", codex.string()}}};
  Runtime runtime;

  const auto launched =
      run_task(runtime, launch::launch_codex(runtime, testing::unused_port(), dir / "logs/codex-launch.log"));
  const auto started = standins_in(dir / "victim.txt");  // ends what a fault would have started

  ASSERT_FALSE(launched);
  // The system's text for ELOOP, which open reports when it is told not to follow a link and the
  // last part of the path is one.
  EXPECT_EQ(launched.error(), "open launch log: Too many levels of symbolic links");
  EXPECT_EQ(testing::read_file(dir / "victim.txt"), "theirs\n");
  EXPECT_TRUE(started.empty());
}

// Without the application data folder the launch log goes below the home folder, in
// a folder of the user's own.
TEST(CodexLaunch, TheFallbackLaunchLogIsInAPrivateFolder) {
  testing::TempDir dir;
  const std::filesystem::path codex = testing::copy_standin(dir / "Codex app");
  std::filesystem::create_directories(dir / "home");
  // Set explicitly, since the mode of a newly created folder depends on the umask and the check
  // below expects exactly 0755.
  std::filesystem::permissions(dir / "home", std::filesystem::perms(0755));
  testing::ScopedEnv environment{
      {{"TINTOREL_CODEX_EXE", codex.string()}, {"HOME", (dir / "home").string()}, {"USERPROFILE", std::nullopt}}};
  Runtime runtime;

  const auto launched = run_task(runtime, launch::launch_codex(runtime, testing::unused_port(), std::nullopt));
  const auto started = standins_in(dir / "home/.tintorel/codex-launch.log");

  ASSERT_TRUE(launched) << launched.error();
  EXPECT_EQ(started.size(), 1u);
  EXPECT_EQ(permission_bits(dir / "home/.tintorel"), 0700u);
  EXPECT_EQ(permission_bits(dir / "home"), 0755u) << "a folder that was there stays as it was";
}

// With no home folder at all there is no launch log, never one in a shared folder
// such as the temporary one; the program's log says so once.
TEST(CodexLaunch, WithoutAHomeFolderCodexStartsWithoutALaunchLog) {
  testing::TempDir dir;
  const std::filesystem::path codex = testing::copy_standin(dir / "Codex app");
  // Without a launch log there is no text to read process ids from, so the wrapper script records
  // them here.
  const std::filesystem::path pid_file = dir / "codex.pid";
  const std::filesystem::path recording = dir / "codex-recording-its-pid";
  testing::write_file(recording, "#!/bin/sh\necho $$ >> '" + pid_file.string() + "'\nexec '" + codex.string() +
                                     "' \"$@\"\n");
  std::filesystem::permissions(recording, std::filesystem::perms(0755));
  // Temporary files are directed to a folder of this test, so a fallback to the temporary folder
  // would show up there.
  std::filesystem::create_directories(dir / "tmp");
  testing::ScopedEnv environment{{{"TINTOREL_CODEX_EXE", recording.string()},
                                  {"HOME", std::nullopt},
                                  {"USERPROFILE", std::nullopt},
                                  {"TMPDIR", (dir / "tmp").string()}}};
  testing::LogCapture log;
  Runtime runtime;

  std::vector<Result<std::string>> launches;
  // Two launches in one process are needed to show that the warning is not repeated.
  for (int launch = 0; launch < 2; ++launch) {
    launches.push_back(run_task(runtime, launch::launch_codex(runtime, testing::unused_port(), std::nullopt)));
  }
  std::vector<std::unique_ptr<testing::LaunchedProcess>> started;
  std::istringstream pids(std::filesystem::exists(pid_file) ? testing::read_file(pid_file) : std::string());
  for (pid_t pid = 0; pids >> pid;) started.push_back(std::make_unique<testing::LaunchedProcess>(pid));

  for (const auto& launched : launches) EXPECT_TRUE(launched) << launched.error();
  EXPECT_EQ(started.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(dir / "tmp/.tintorel")) << "the stand-in keeps its own profile there";
  const std::string told = "warning tintorel_core::launch: no home folder for codex-launch.log: Codex's output is "
                           "not kept\n";
  const std::string records = log.text();
  EXPECT_THAT(records, HasSubstr(told));
  // The first and last places of the text are the same only if it occurs once; the check above has
  // ruled out that it is absent.
  EXPECT_EQ(records.find(told), records.rfind(told)) << records;
}

}  // namespace
}  // namespace tintorel
