#include "cdp/target_list.hpp"
#include "codex_standin.hpp"
#include "package_builder.hpp"
#include "run_task.hpp"
#include "temp_dir.hpp"
#include "theme_fixture.hpp"
#include "tintorel_binary.hpp"
#include "unused_port.hpp"

#include <boost/json/parse.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace tintorel {
namespace {

namespace bj = boost::json;
using ::testing::HasSubstr;
using ::testing::Not;

// A user's machine for the doctor: the program's folders and Codex's config in a home
// of the test's own, a private copy of the stand-in as the Codex executable.
struct DoctorMachine {
  // The members build on one another in this order: `tintorel` and `codex` need `home`, and `env`
  // needs `codex`. The space in "Codex app" makes the path one that careless splitting would
  // break.
  testing::TempDir home;
  testing::TintorelBinary tintorel{home};
  std::filesystem::path codex = testing::copy_standin(home / "Codex app");
  std::map<std::string, std::string> env{{"TINTOREL_CODEX_EXE", codex.string()}};

  explicit DoctorMachine(std::uint16_t port) {
    // The constructor body runs after the members are set, so app_data() can be used here. A test
    // may write this file again to add settings, as the first one does.
    testing::write_file(tintorel.app_data() / "settings.json", R"({"cdpPort": )" + std::to_string(port) + "}");
    // The odd spacing, the single quotes and the trailing comment are there to show that the
    // report quotes the line as written, without its indentation.
    testing::write_file(home / ".codex/config.toml",
                        "model = \"o4\"\n[desktop]\n  appearanceTheme   =  'dark'  # mine\n");
  }

  // Exit code 0 is expected even when the findings are bad: a missing Codex is a result, not a
  // failure of the command. EXPECT is used because ASSERT cannot return from a function that gives
  // back a value.
  bj::object report() const {
    const auto run = tintorel.run({"doctor", "--json"}, env);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return bj::parse(run.out).as_object();
  }
};

// Returns a reference into `object`, so the outer object must outlive the result. A missing key
// throws, which gtest reports as a failed test.
const bj::object& object_member(const bj::object& object, std::string_view key) { return object.at(key).as_object(); }

TEST(DoctorCli, WithoutCodexRunningTellsWhereItWasFoundAndThatNothingAnswers) {
  const std::uint16_t port = testing::unused_port();
  DoctorMachine machine(port);
  // Replaces the constructor's settings with the same port and an applied theme that no package in
  // the library provides.
  testing::write_file(machine.tintorel.app_data() / "settings.json",
                      R"({"cdpPort": )" + std::to_string(port) + R"(, "appliedThemeId": "gone"})");
  // Kept in a variable because the same line must come back unchanged in the JSON and in the
  // terminal text, while the info line before it must not be listed among the problems.
  const std::string warning = "2026-12-01T10:00:01.000Z warning tintorel_core::inject: early inject register failed";
  testing::write_file(machine.tintorel.logs() / "tintorel.log",
                      "2026-12-01T10:00:00.000Z info tintorel_app_lib: Tintorel starting\n" + warning + "\n");

  // One of the two background files is created and the other only named, so the report has to show
  // one path that exists and one that does not.
  const auto login_entry = machine.home / "config/autostart/com.tintorel.mivo.agent.desktop";
  testing::write_file(login_entry, "[Desktop Entry]\n");
  const auto launcher = machine.home / "data/applications/com.tintorel.mivo.codex-themed.desktop";

  // Held in a named object because the references taken below point into it.
  const bj::object report = machine.report();
  const bj::object& codex = object_member(report, "codex");
  EXPECT_EQ(codex.at("executable"), bj::value(machine.codex.string()));
  EXPECT_EQ(codex.at("foundBy"), bj::value("TINTOREL_CODEX_EXE"));
  EXPECT_EQ(codex.at("running"), bj::value(false));
  EXPECT_EQ(codex.at("port"), bj::value(port));
  EXPECT_EQ(object_member(codex, "devtools").at("answers"), bj::value(false));
  EXPECT_TRUE(report.at("pages").as_array().empty());
  EXPECT_THAT(std::string(report.at("pagesError").as_string()),
              HasSubstr("No Codex renderer target on 127.0.0.1:" + std::to_string(port)));
  // Comparing the whole object also fails on an extra or missing key; the order of keys does not
  // count. The name and version are null because the id cannot be looked up.
  EXPECT_EQ(object_member(report, "appliedTheme"), (bj::object{{"id", "gone"},
                                                     {"displayName", nullptr},
                                                     {"version", nullptr},
                                                     {"error", "theme `gone` is not in the library"}}));
  EXPECT_EQ(object_member(report, "log").at("problems"), (bj::array{warning}));
  const bj::object& files = object_member(report, "files");
  // Settings absent from the config are listed as null instead of being left out.
  EXPECT_EQ(object_member(object_member(files, "codexConfig"), "appearance"),
            (bj::object{{"appearanceLightChromeTheme", nullptr},
                        {"appearanceLightCodeThemeId", nullptr},
                        {"appearanceTheme", "appearanceTheme   =  'dark'  # mine"}}));
  EXPECT_EQ(object_member(files, "backup").at("exists"), bj::value(false));
  EXPECT_EQ(object_member(files, "settings").at("cdpPort"), bj::value(port));
  EXPECT_EQ(object_member(files, "library").at("packages"), bj::value(0));
  // The settings file says nothing of these two switches, so true and false here are the values
  // used when they are not set. A login entry on disk does not count as a running agent.
  EXPECT_EQ(object_member(report, "background"),
            (bj::object{{"keepThemedWhenClosed", true},
                        {"loginEntry", {{"path", login_entry.string()}, {"exists", true}}},
                        {"agentRunning", false},
                        {"startCodexThemed", false},
                        {"launcher", {{"path", launcher.string()}, {"exists", false}}}}));

  // For people: the same findings, the home folder written as ~.
  const auto shown = machine.tintorel.run_on_terminal({"doctor"}, machine.env);
  // On a terminal a newline arrives as \r\n, hence the line ends expected below; the text from
  // `invoke` further down has plain \n.
  EXPECT_EQ(shown.exit_code, 0) << shown.out;
  EXPECT_THAT(shown.out, HasSubstr("found: ~/Codex app/codex-standin (by TINTOREL_CODEX_EXE)\r\n  running: no\r\n"));
  EXPECT_THAT(shown.out, HasSubstr("DevTools on port " + std::to_string(port) + ": no answer ("));
  EXPECT_THAT(shown.out, HasSubstr("Codex config: ~/.codex/config.toml (exists)\r\n"
                                   "    appearanceLightChromeTheme: not set\r\n"));
  EXPECT_THAT(shown.out, HasSubstr("Applied theme: gone (cannot be loaded: theme `gone` is not in the library)\r\n"));
  EXPECT_THAT(shown.out, HasSubstr("Last errors and warnings (~/state/com.tintorel.mivo/logs/tintorel.log)\r\n  " +
                                   warning + "\r\n"));
  EXPECT_THAT(shown.out, HasSubstr("Background mode\r\n  keep Codex themed when the window is closed: yes\r\n"
                                   "    login entry: ~/config/autostart/com.tintorel.mivo.agent.desktop (exists)\r\n"
                                   "    agent: not running\r\n  start Codex themed: no\r\n"
                                   "    menu entry: ~/data/applications/com.tintorel.mivo.codex-themed.desktop (missing)\r\n"));
  // No full path below the home folder may be left in the text, wherever it was printed.
  EXPECT_THAT(shown.out, Not(HasSubstr(machine.home.path().string() + "/")));
  // A misspelled option is bad usage, not a request for the plain report.
  EXPECT_EQ(machine.tintorel.run({"doctor", "--jsn"}, machine.env).exit_code, 2);

  // The window's command: the same report, and the text people read.
  const auto invoked = machine.tintorel.run({"invoke", "run_diagnostics"}, machine.env);
  ASSERT_EQ(invoked.exit_code, 0) << invoked.err;
  const bj::object answer = bj::parse(invoked.out).as_object();
  // Nothing on the machine changed between the two runs, so these sections must be equal to those
  // of the earlier report.
  EXPECT_EQ(object_member(answer, "report").at("codex"), report.at("codex"));
  EXPECT_EQ(object_member(answer, "report").at("files"), report.at("files"));
  const std::string text(answer.at("text").as_string());
  EXPECT_THAT(text, HasSubstr("Codex\n  found: ~/Codex app/codex-standin (by TINTOREL_CODEX_EXE)\n  running: no\n"));
  EXPECT_THAT(text, Not(HasSubstr(machine.home.path().string() + "/")));
}

// A theme written for a Codex that had other parts: the doctor names the selectors
// that match nothing in each page, as the page shows now.
TEST(DoctorCli, WithCodexRunningNamesTheSelectorsThatMatchNothing) {
  testing::TempDir scratch;
  const std::filesystem::path standin_copy = testing::copy_standin(scratch / "Codex");
  testing::CodexStandin standin(1, standin_copy);
  DoctorMachine machine(standin.port());
  // DoctorMachine names a copy of its own, which is not the one started here. The doctor has to be
  // pointed at the running copy to report it as running.
  machine.env["TINTOREL_CODEX_EXE"] = standin_copy.string();
  // Four rules with one selector each: the first two match on the home view, the third matches in
  // neither view, and the last needs a message on the page.
  const std::string css =
      ".composer-surface-chrome { border-color: #345; }\n"
      "aside.app-shell-left-panel button:hover { color: #111; }\n"
      ".codex-layout-we-never-had { color: #222; }\n"
      "[data-message-author-role] p { color: #333; }\n";
  // Id and version together give the "drifted@2" expected below. The package's targets are
  // replaced whole, so these four selectors are all that the theme brings.
  auto package = testing::minimal_package("drifted", 2);
  package["targets"] = {{"codex", {{"css", css}}}};
  testing::write_file(scratch / "drifted.tintorel", testing::text_of(package));
  // The theme must be in the library before `apply` can find it by id.
  ASSERT_EQ(machine.tintorel.run({"install", (scratch / "drifted.tintorel").string()}, machine.env).exit_code, 0);
  const auto applied = machine.tintorel.run({"apply", "drifted"}, machine.env);
  ASSERT_EQ(applied.exit_code, 0) << applied.err;

  bj::object report = machine.report();
  EXPECT_EQ(object_member(report, "codex").at("running"), bj::value(true));
  EXPECT_THAT(std::string(object_member(object_member(report, "codex"), "devtools").at("browser").as_string()), HasSubstr("Chrome/"));
  EXPECT_EQ(object_member(report, "appliedTheme").at("id"), bj::value("drifted"));
  // Asserted, because the next line takes element 0.
  ASSERT_EQ(report.at("pages").as_array().size(), 1u);
  // A copy, not a reference: it has to be assigned again after a new report.
  bj::object page = report.at("pages").as_array()[0].as_object();
  EXPECT_EQ(page.at("title"), bj::value("Codex"));
  EXPECT_THAT(std::string(page.at("url").as_string()), ::testing::StartsWith("app://"));
  EXPECT_EQ(object_member(page, "theme"), (bj::object{{"present", true}, {"id", "drifted"}, {"version", 2}, {"verified", true}}));
  // `apply` ran in another process that has ended, so the doctor holds no script itself; what ran
  // is told by the mark left in the document.
  EXPECT_EQ(object_member(page, "earlyScript"), (bj::object{{"heldByThisProcess", false}, {"ranInDocument", "drifted@2"}}));
  EXPECT_EQ(page.at("view"), bj::value("home"));
  // 2 of 4. The :hover selector counts as matched although the test puts no pointer on a button,
  // so an interactive state does not make a selector look outdated.
  EXPECT_EQ(object_member(page, "selectors"),
            (bj::object{{"total", 4},
                        {"matched", 2},
                        {"unmatched", bj::array{".codex-layout-we-never-had", "[data-message-author-role] p"}}}));
  EXPECT_TRUE(page.at("error").is_null());

  // In the thread view the messages are there; the selector Codex never had still is not.
  Runtime runtime;
  auto targets = testing::run_task(runtime, cdp::list_codex_targets(standin.port(), std::chrono::seconds(5)));
  ASSERT_TRUE(targets) << targets.error();
  testing::PageProbe probe(runtime, targets->front());
  probe.eval("window.__codexStandin.showThread()");
  // The theme's overlay follows the view once the page has re-rendered.
  ASSERT_TRUE(probe.wait_until("document.querySelector('[data-message-author-role]') !== null && "
                               "!document.getElementById('tintorel-codex-skin-chrome').classList.contains('ovela-home-shell')"));
  // The theme is not applied again; the change from 2 to 3 matches comes from the page alone.
  report = machine.report();
  page = report.at("pages").as_array()[0].as_object();
  EXPECT_EQ(page.at("view"), bj::value("thread"));
  EXPECT_EQ(object_member(page, "selectors"),
            (bj::object{{"total", 4}, {"matched", 3}, {"unmatched", bj::array{".codex-layout-we-never-had"}}}));

  const auto shown = machine.tintorel.run_on_terminal({"doctor"}, machine.env);
  EXPECT_THAT(shown.out, HasSubstr("Applied theme: Ocean Breeze (drifted@2)\r\n"));
  EXPECT_THAT(shown.out, HasSubstr("    theme: drifted@2, verified\r\n"));
  EXPECT_THAT(shown.out, HasSubstr("    view: thread\r\n    selectors: 3 of 4 match\r\n"
                                   "      matches nothing: .codex-layout-we-never-had\r\n"));
  // Applying the theme left a backup to point to, unlike the first test, where none existed.
  EXPECT_THAT(shown.out, HasSubstr("backup: ~/"));
}

}  // namespace
}  // namespace tintorel
