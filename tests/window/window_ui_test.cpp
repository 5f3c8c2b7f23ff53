// The built interface in the real window, as a person uses it: Apply on a built-in theme
// themes the Codex stand-in's pages, and Restore takes the theme out of them again.

#include "cdp/target_list.hpp"
#include "codex_standin.hpp"
#include "eventually.hpp"
#include "launched_process.hpp"
#include "run_task.hpp"
#include "temp_dir.hpp"
#include "theme_fixture.hpp"
#include "unused_port.hpp"
#include "web_driver.hpp"

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tintorel {
namespace {

using namespace std::chrono_literals;
using tintorel::testing::eventually;
using tintorel::testing::press;

// The progress panel's state once the work it shows has ended: "done" or "failed", and
// what the panel says.
constexpr const char* panel_state =
    "const panel = document.querySelector('[data-work-panel]');"
    "return panel && panel.dataset.state !== 'running' ? [panel.dataset.state, panel.innerText] : null;";

// Callers loop over the returned pages, and a loop over nothing would pass without checking
// anything. A failed listing and an empty one are therefore both recorded as test failures here.
// ADD_FAILURE does not end the test, so the caller still gets an empty vector.
std::vector<cdp::CdpTarget> codex_pages(std::uint16_t port) {
  Runtime runtime;
  auto targets = testing::run_task(runtime, cdp::list_codex_targets(port, 20s));
  if (!targets) ADD_FAILURE() << targets.error();
  if (targets && targets->empty()) ADD_FAILURE() << "no Codex page on port " << port;
  return targets ? *targets : std::vector<cdp::CdpTarget>{};
}

TEST(WindowInterface, ApplyThemesTheStandinsPagesAndRestoreTakesTheThemeOut) {
  testing::TempDir home;
  const auto& dir = home.path();
  // The variables are set in this process before the driver starts, because a child gets its
  // environment at launch and a later setenv would not reach it.
  for (const auto& [name, folder] : {std::pair{"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
                                     {"XDG_STATE_HOME", "state"}, {"XDG_CACHE_HOME", "cache"}}) {
    ::setenv(name, (dir / folder).c_str(), 1);
  }
  ::setenv("HOME", dir.c_str(), 1);
  ::unsetenv("TINTOREL_LOG");
  ::setenv("TINTOREL_CODEX_EXE", testing::copy_standin(dir / "Codex app").c_str(), 1);
  const std::uint16_t port = testing::unused_port();
  // The same number goes into the settings and into codex_pages, so both sides meet on one port.
  // For port 9444 the file holds {"cdpPort": 9444}.
  testing::write_file(dir / "config/com.tintorel.mivo/settings.json", R"({"cdpPort": )" + std::to_string(port) + "}");
  testing::write_file(dir / ".codex/config.toml", "[desktop]\nappearanceTheme = \"light\"\n");
  // Declared after `home` and before `driver`, so these objects are destroyed once the driver is
  // gone and while the temporary folder still exists.
  std::vector<std::unique_ptr<testing::LaunchedProcess>> launched;
  const auto stop_later = [&] {
    const auto log = dir / "config/com.tintorel.mivo/codex-launch.log";
    const auto pids = testing::standin_pids(std::filesystem::exists(log) ? testing::read_file(log) : "");
    // Starting at launched.size() skips the processes an earlier call took over. If the log named
    // one pid then and names two now, only the second is added.
    for (std::size_t i = launched.size(); i < pids.size(); ++i) {
      launched.push_back(std::make_unique<testing::LaunchedProcess>(pids[i]));
    }
  };

  testing::WebDriver driver(TINTOREL_WINDOW_UI_TEST_BINARY, {}, dir / "driver.log");
  const auto log = [&] { return testing::read_file(dir / "driver.log"); };
  EXPECT_EQ(driver.get("/url"), "tintorel://app/index.html");

  driver.run(press("Library"));
  driver.run(press("Apply Midnight Ink"));
  boost::json::value applied;
  // Each poll overwrites `applied`, so the answer that ended the wait, [state, text], is the one
  // checked below.
  EXPECT_TRUE(eventually([&] { return !(applied = driver.run(panel_state)).is_null(); }, 90s)) << log();
  // Runs before the ASSERT, which leaves the test at once on failure; the started processes are
  // already held by then.
  stop_later();
  ASSERT_EQ(applied.as_array().at(0), "done") << applied << log();
  for (const cdp::CdpTarget& target : codex_pages(port)) {
    Runtime runtime;
    testing::PageProbe page(runtime, target);
    EXPECT_TRUE(page.wait_until("document.documentElement.classList.contains('tintorel-codex-skin')")) << target.url;
  }
  EXPECT_EQ(driver.run("return document.querySelector('[data-applied-line]').textContent;"),
            "Applied theme — Midnight Ink");

  // A finished panel left in the page would answer panel_state with Apply's "done", and the wait
  // for Restore could end on that old result.
  driver.run(press("Hide progress"));
  driver.run(press("Restore"));
  driver.run(press("Restore now"));
  boost::json::value restored;
  EXPECT_TRUE(eventually([&] { return !(restored = driver.run(panel_state)).is_null(); }, 90s)) << log();
  stop_later();
  ASSERT_EQ(restored.as_array().at(0), "done") << restored << log();
  for (const cdp::CdpTarget& target : codex_pages(port)) {
    Runtime runtime;
    testing::PageProbe page(runtime, target);
    EXPECT_EQ(page.eval(testing::theme_traces_js), boost::json::array()) << target.url;
  }
  // The same text as written at the start: the user's own appearanceTheme has to survive both
  // Apply and Restore.
  EXPECT_EQ(testing::read_file(dir / ".codex/config.toml"), "[desktop]\nappearanceTheme = \"light\"\n");
  driver.remove("/window");
}

}  // namespace
}  // namespace tintorel
