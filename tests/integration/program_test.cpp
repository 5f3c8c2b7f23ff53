#include "cdp/target_list.hpp"

#include "child_process.hpp"
#include "codex_standin.hpp"
#include "eventually.hpp"
#include "run_task.hpp"
#include "scripted_server.hpp"
#include "theme_fixture.hpp"
#include "tintorel_binary.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tintorel {
namespace {

using namespace std::chrono_literals;

// The program as the user starts it (keeping nothing themed after it closes, so no
// agent): it follows the settings' applied theme into Codex and, stopped by a signal while it holds DevTools sessions, ends cleanly (a
// sanitizer build fails here when shutting down touches freed memory).
TEST(Program, ThemesCodexFromTheSettingsAndEndsCleanlyOnASignal) {
  testing::CodexStandin standin;
  testing::TempDir home;
  const testing::TintorelBinary tintorel(home);
  testing::write_file(tintorel.app_data() / "settings.json",
                      R"({"cdpPort": )" + std::to_string(standin.port()) +
                          R"(, "appliedThemeId": "midnight-ink", "keepThemedWhenClosed": false})");
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
  ::setenv("TINTOREL_LOG", "info", 1);
  // Memory touched after it was freed is what this test looks for; leaks are not, and
  // LeakSanitizer's stop-the-world at exit can crash on the window's GTK and WebKit
  // threads, failing the run for its own fault.
  const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
  ::setenv("ASAN_OPTIONS", (std::string(sanitizer_options ? sanitizer_options : "") + ":detect_leaks=0").c_str(), 1);

  Runtime runtime;
  const auto targets = testing::run_task(runtime, cdp::list_codex_targets(standin.port(), 10s));
  ASSERT_TRUE(targets && !targets->empty());
  testing::ChildProcess program({TINTOREL_BINARY}, home / "program.log");
  testing::PageProbe page(runtime, targets->front());
  ASSERT_TRUE(page.wait_until("window.__TINTOREL__?.hosts?.codex?.themeId === 'midnight-ink'", 30s))
      << testing::read_file(home / "program.log");

  EXPECT_EQ(program.stop(), 0) << testing::read_file(home / "program.log");
}

// The window fetches the catalog as it opens. A catalog server that takes the request
// and never answers does not keep the program once it is told to end: the fetch's own
// time-out is 30 s, the program is given 5.
TEST(Program, EndsOnASignalWhileTheCatalogServerNeverAnswers) {
  testing::ScriptedServer catalog;
  catalog.route("/themes/index.json", testing::Route{.delay = std::chrono::hours(1)});
  testing::TempDir home;
  const testing::TintorelBinary tintorel(home);
  testing::write_file(tintorel.app_data() / "settings.json", R"({"keepThemedWhenClosed": false})");
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
  ::setenv("TINTOREL_CATALOG_URL", catalog.url("").c_str(), 1);
  ::setenv("TINTOREL_LOG", "info", 1);
  const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
  ::setenv("ASAN_OPTIONS", (std::string(sanitizer_options ? sanitizer_options : "") + ":detect_leaks=0").c_str(), 1);

  testing::ChildProcess program({TINTOREL_BINARY}, home / "program.log");
  ASSERT_TRUE(testing::eventually([&] { return catalog.requests("/themes/index.json") == 1; }, 60s))
      << testing::read_file(home / "program.log");
  EXPECT_EQ(program.stop(), 0) << testing::read_file(home / "program.log");
}

}  // namespace
}  // namespace tintorel
