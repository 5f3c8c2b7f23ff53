/*
 * Runs the app's commands through `invoke` by name with JSON arguments, and checks both the answer
 * and what the call left behind in the settings file, the launcher, the shell and the log. The
 * fixture builds one context on a temporary folder, with a launcher whose answer is fixed in
 * advance, so a port change can be followed from the argument check through saving to the launch
 * request. Tests that need another launcher or a window build a second context on the same paths
 * and go through `call_in`. Errors come in two kinds: `refused` for an unknown command or unusable
 * arguments, `failed` for a command that could not do its work.
 */
#include "commands/command_bridge.hpp"

#include "codex_config/codex_config_paths.hpp"
#include "state/settings_store.hpp"
#include "log_capture.hpp"
#include "recording_shell.hpp"
#include "run_task.hpp"
#include "scoped_env.hpp"
#include "temp_dir.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/json/parse.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tintorel::app {
namespace {

using ::testing::HasSubstr;
using testing::read_file;
using testing::RecordingShell;
using testing::ScriptedLauncher;
using testing::TempDir;

// Each test gets a fresh fixture, so the port and the settings start from their defaults every
// time.
class CommandBridgeTest : public ::testing::Test {
 protected:
  // Runs the command to its end on the fixture's runtime before returning, so a test can check
  // side effects on the next line. The arguments must be well-formed JSON: `parse` throws on
  // anything else, which ends the test before the bridge is reached.
  std::expected<boost::json::value, CommandError> call_in(AppContext& in, std::string_view name,
                                                          std::string_view arguments = "{}") {
    return testing::run_task(runtime, invoke(in, std::string(name), boost::json::parse(arguments)));
  }
  std::expected<boost::json::value, CommandError> call(std::string_view name, std::string_view arguments = "{}") {
    return call_in(context, name, arguments);
  }

  // The order of the members matters: the context is built from the four above it, and the
  // temporary folder, declared first, is removed last.
  TempDir root;
  Runtime runtime;
  RecordingShell shell;
  // Every launch fails unless a test brings its own launcher, so `set_cdp_port` takes its tolerant
  // path by default.
  ScriptedLauncher launcher{std::unexpected(std::string("Codex executable not found"))};
  AppContext context{runtime, shell, launcher, AppPaths::inside(root.path()), default_cdp_port};
};

TEST_F(CommandBridgeTest, AnswersExactlyItsNames) {
  // Vectors compare element by element, so the order counts too: adding, removing or moving a
  // command has to be repeated in this list.
  const std::vector<std::string_view> names(command_names().begin(), command_names().end());
  EXPECT_EQ(names, (std::vector<std::string_view>{
                       "retrieve_local_theme_list", "fetch_remote_theme_catalog", "resolve_cached_image", "cdp_status",
                       "run_diagnostics",
                       "set_window_appearance", "get_cdp_port", "set_cdp_port", "apply_theme", "restore_theme",
                       "try_theme", "stop_try", "has_config_backup", "download_theme", "install_theme", "delete_theme",
                       "get_background_settings", "set_background_settings"}));
  // Names are matched as they are spelled: the camel-case form of `apply_theme` is not converted.
  const auto unknown = call("applyTheme");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().kind, CommandError::Kind::refused);
  EXPECT_EQ(unknown.error().text, "unknown command `applyTheme`");
}

// Restore puts back only a regular file: neither nothing nor a folder at the backup's
// place counts.
TEST_F(CommandBridgeTest, HasConfigBackupTellsWhetherRestoreHasOneToPutBack) {
  const auto backup = config_backup_path(context.paths);
  ASSERT_TRUE(backup) << backup.error();
  // An `expected` equals a plain value only when it holds one, so a call that fails cannot pass
  // for `false` here.
  EXPECT_EQ(call("has_config_backup"), boost::json::value(false));
  // `create_directory` makes only the last part of the path and throws when the parent is absent,
  // so the backup's parent folder must exist by now.
  std::filesystem::create_directory(*backup);
  EXPECT_EQ(call("has_config_backup"), boost::json::value(false));
  std::filesystem::remove(*backup);
  testing::write_file(*backup, "model = \"o3\"\n");
  EXPECT_EQ(call("has_config_backup"), boost::json::value(true));
}

// The port cases surround what 16 bits can hold: 65536 is one too many and -1 one too few.
// Argument names are case-sensitive, so `Port` counts as missing. The last case puts a valid field
// before a bad one, and the call is still refused as a whole.
TEST_F(CommandBridgeTest, RefusesMissingAndMistypedArgumentsBeforeAnySideEffect) {
  struct {
    const char* command;
    const char* arguments;
    const char* error;
  } cases[] = {
      {"set_cdp_port", "{}", "missing argument `port` for command `set_cdp_port`"},
      {"set_cdp_port", R"({"port":null})", "invalid argument `port` for command `set_cdp_port`: invalid type: null, expected u16"},
      {"set_cdp_port", R"({"port":65536})", "invalid argument `port` for command `set_cdp_port`: invalid value: integer `65536`, expected u16"},
      {"set_cdp_port", R"({"port":-1})", "invalid argument `port` for command `set_cdp_port`: invalid value: integer `-1`, expected u16"},
      {"set_cdp_port", R"({"port":2048.5})", "invalid argument `port` for command `set_cdp_port`: invalid type: floating point `2048.5`, expected u16"},
      {"set_cdp_port", R"({"port":"2048"})", "invalid argument `port` for command `set_cdp_port`: invalid type: string \"2048\", expected u16"},
      {"set_cdp_port", R"({"Port":2048})", "missing argument `port` for command `set_cdp_port`"},
      {"set_window_appearance", R"({"dark":1})", "invalid argument `dark` for command `set_window_appearance`: invalid type: integer `1`, expected a boolean"},
      {"get_cdp_port", "[]", "the arguments of command `get_cdp_port` must be a JSON object"},
      {"set_background_settings", R"({"keep_themed_when_closed":"no"})", "invalid argument `keep_themed_when_closed` for command `set_background_settings`: invalid type: string \"no\", expected a boolean"},
      {"set_background_settings", R"({"start_codex_themed":true,"restart_codex_to_apply":1})", "invalid argument `restart_codex_to_apply` for command `set_background_settings`: invalid type: integer `1`, expected a boolean"},
  };
  for (const auto& c : cases) {
    const auto result = call(c.command, c.arguments);
    ASSERT_FALSE(result) << c.command << " " << c.arguments;
    EXPECT_EQ(result.error().kind, CommandError::Kind::refused) << c.arguments;
    EXPECT_EQ(result.error().text, c.error);
  }
  // No launch was requested and no settings file was created by any case, which shows that the
  // arguments are checked before the command starts working.
  EXPECT_TRUE(launcher.requested_ports().empty());
  EXPECT_FALSE(std::filesystem::exists(root / "app-data/settings.json"));
}

// Each setting of the background mode is saved only once the system has what it says:
// the login entry follows "keep themed", the menu entry needs a Codex to start.
TEST_F(CommandBridgeTest, BackgroundSettingsChangeTheirEntriesAndThenTheRecord) {
  // Must be in place before the first call: the entries then land in the temporary folder, and a
  // Codex installed on the machine running the test is not picked up through the variable or
  // `PATH`, which both name places that do not exist.
  testing::ScopedEnv env({{"XDG_CONFIG_HOME", (root / "config").string()},
                          {"XDG_DATA_HOME", (root / "data").string()},
                          {"TINTOREL_CODEX_EXE", (root / "no-codex").string()},
                          {"PATH", (root / "bin").string()}});
  const auto autostart = root / "config/autostart/com.tintorel.mivo.agent.desktop";
  EXPECT_EQ(call("get_background_settings").value(),
            boost::json::parse(R"({"keepThemedWhenClosed":true,"startCodexThemed":false,"restartCodexToApply":false})"));

  // Arguments are named in snake case and answered in camel case. A field left out keeps its
  // value: `startCodexThemed` stays false here.
  EXPECT_EQ(call("set_background_settings", R"({"keep_themed_when_closed":true,"restart_codex_to_apply":true})").value(),
            boost::json::parse(R"({"keepThemedWhenClosed":true,"startCodexThemed":false,"restartCodexToApply":true})"));
  EXPECT_TRUE(std::filesystem::exists(autostart));
  EXPECT_EQ(call("set_background_settings", R"({"keep_themed_when_closed":false})").value().at("keepThemedWhenClosed"),
            false);
  EXPECT_FALSE(std::filesystem::exists(autostart));

  // These arguments are well formed, so the error is `failed` and not `refused`. The flag stays
  // false in the saved settings and no menu folder is made.
  const auto no_codex = call("set_background_settings", R"({"start_codex_themed":true})");
  ASSERT_FALSE(no_codex);
  EXPECT_EQ(no_codex.error().kind, CommandError::Kind::failed);
  EXPECT_THAT(no_codex.error().text, HasSubstr("Codex/ChatGPT app not found"));
  EXPECT_FALSE(context.settings.load().start_codex_themed);
  EXPECT_FALSE(std::filesystem::exists(root / "data/applications"));
  // Set by the first call and not named in the two after it, this one survives both the later
  // change and the failed call.
  EXPECT_EQ(context.settings.load().restart_codex_to_apply, true);
}

TEST_F(CommandBridgeTest, SetCdpPortSavesPutsInForceAndToleratesAFailedLaunch) {
  testing::LogCapture logs("info");
  EXPECT_EQ(call("get_cdp_port").value(), 9335);

  // 1023 fits in 16 bits, so it passes the argument check and is turned down by the command
  // itself: `failed`, where 65536 is `refused`.
  const auto refused = call("set_cdp_port", R"({"port":1023})");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, CommandError::Kind::failed);
  EXPECT_EQ(refused.error().text, "invalid port 1023 (use 1024\u201365535)");

  // 1024 and 65535 are the two ends of the accepted range. The new port shows at once in
  // `get_cdp_port`, in the status and in the saved settings, although the launch fails.
  EXPECT_EQ(call("set_cdp_port", R"({"port":1024})").value(), 1024);
  EXPECT_EQ(call("get_cdp_port").value(), 1024);
  EXPECT_EQ(call("cdp_status").value().at("port"), 1024);
  EXPECT_EQ(context.settings.load().cdp_port, 1024);
  EXPECT_EQ(call("set_cdp_port", R"({"port":65535})").value(), 65535);
  // The launcher was asked once for each accepted port and not for 1023. Its failure appears only
  // as a warning in the log.
  EXPECT_EQ(launcher.requested_ports(), (std::vector<std::uint16_t>{1024, 65535}));
  EXPECT_THAT(logs.text(), HasSubstr("warning tintorel_app_lib::commands: ensure Codex on port 1024: Codex executable not found"));
}

TEST_F(CommandBridgeTest, SetCdpPortLogsTheLaunchersSentenceOnSuccess) {
  testing::LogCapture logs("info");
  // The launcher is handed over when a context is built, so another answer takes a second context.
  ScriptedLauncher running{std::string("Codex already exposing CDP on port 4000")};
  AppContext with_codex{runtime, shell, running, context.paths, default_cdp_port};
  const auto result = call_in(with_codex, "set_cdp_port", R"({"port":4000})");
  EXPECT_EQ(result.value(), 4000);
  EXPECT_THAT(logs.text(), HasSubstr("info tintorel_app_lib::commands: Codex already exposing CDP on port 4000"));
}

TEST_F(CommandBridgeTest, SetCdpPortKeepsTheOldPortWhenSettingsCannotBeWritten) {
  // A folder where the file belongs makes the write fail even for root, whom permission bits would
  // not stop.
  std::filesystem::create_directories(root / "app-data/settings.json");
  const auto result = call("set_cdp_port", R"({"port":4000})");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text, "write settings " + (root / "app-data/settings.json").string() + ": Is a directory");
  // Saving comes before the port is put in force and before the launch, so a failed save leaves
  // the old port and asks for no Codex.
  EXPECT_EQ(call("get_cdp_port").value(), 9335);
  EXPECT_TRUE(launcher.requested_ports().empty());
}

TEST_F(CommandBridgeTest, CdpStatusBeforeTheFirstProbeIsTheInitialStatus) {
  // The status is compared whole, so a field added to it has to be added here as well.
  EXPECT_EQ(call("cdp_status").value(), boost::json::parse(R"({"connected":false,"port":9335,"targetCount":0,"targets":[],)"
                                                            R"("message":"Starting CDP monitor\u2026"})"));
}

TEST_F(CommandBridgeTest, SetWindowAppearancePaintsTheWindowOrSucceedsWithout) {
  // The command answers null with or without a window; only the shell's recorded background tells
  // the two apart.
  EXPECT_EQ(call("set_window_appearance", R"({"dark":true})").value(), nullptr);
  EXPECT_FALSE(shell.background()) << "no window: nothing is painted";

  RecordingShell windowed(true);
  AppContext with_window{runtime, windowed, launcher, context.paths, default_cdp_port};
  const auto paint = [&](const char* arguments) { return call_in(with_window, "set_window_appearance", arguments); };
  EXPECT_EQ(paint(R"({"dark":true})").value(), nullptr);
  EXPECT_EQ(windowed.background()->red, 28);
  // A second call replaces the earlier colour, so the window can be switched back and forth.
  EXPECT_EQ(paint(R"({"dark":false})").value(), nullptr);
  EXPECT_EQ(windowed.background()->red, 248);
  EXPECT_EQ(windowed.background()->green, 250);
  EXPECT_EQ(windowed.background()->blue, 246);
}

// Even rounds read the status while odd rounds set a port from 2000 to 2006; round 9, for example,
// sets 2000 + 9 % 7 = 2002.
TEST_F(CommandBridgeTest, ManyCallsRunAtOnce) {
  std::vector<std::future<std::expected<boost::json::value, CommandError>>> calls;
  for (int i = 0; i < 200; ++i) {
    const std::uint16_t port = static_cast<std::uint16_t>(2000 + i % 7);
    auto arguments = boost::json::value(boost::json::object{{"port", port}});
    calls.push_back(boost::asio::co_spawn(runtime.executor(),
                                          invoke(context, i % 2 ? "set_cdp_port" : "cdp_status", arguments),
                                          boost::asio::use_future));
  }
  // `get` waits for its call, so all of them are over before the port is read and before the
  // context goes away. Which port wins is left open, but the default 9335 lies outside the range,
  // so at least one change must have taken effect.
  for (auto& result : calls) EXPECT_TRUE(result.get());
  EXPECT_GE(context.monitor.port(), 2000);
  EXPECT_LE(context.monitor.port(), 2006);
}

}  // namespace
}  // namespace tintorel::app
