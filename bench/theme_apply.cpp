// Apply and restore as the window runs them, on the Codex stand-in with two pages
// already answering: a theme of about 5 MB (nearly all of it a picture) applied, then
// the stock look restored, each beside the fixed waits it cannot avoid.
//   apply: the engine's pause before each page's first verify (the probe passes at
//          once), 400 ms; the pages pause side by side;
//   restore: the config's appearance changed, so Codex is restarted: 800 ms after the
//          stop, 500 ms once its processes are gone and 1200 ms once the new one
//          answers; the rest is Codex (Chromium) stopping and starting.
#include "codex_launch/system_codex_launcher.hpp"
#include "flows/apply_theme_flow.hpp"
#include "flows/restore_theme_flow.hpp"
#include "context/app_context.hpp"

#include "bench_package.hpp"
#include "codex_standin.hpp"
#include "launched_process.hpp"
#include "recording_shell.hpp"
#include "run_task.hpp"
#include "scoped_env.hpp"
#include "temp_dir.hpp"

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace tintorel;
using testing::run_task;

double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  testing::TempDir home;
  const auto codex = testing::copy_standin(home / "Codex app");
  const testing::ScopedEnv environment{{{"HOME", home.path().string()},
                                        {"USERPROFILE", std::nullopt},
                                        {"HOMEDRIVE", std::nullopt},
                                        {"HOMEPATH", std::nullopt},
                                        {"TINTOREL_CODEX_EXE", codex.string()}}};
  testing::write_file(home / ".codex/config.toml", "[desktop]\nappearanceTheme = \"light\"\n");
  const app::AppPaths paths = app::AppPaths::inside(home / "tintorel");
  const std::string package = bench::package_text(1, 3'900'000);
  testing::write_file(*paths.local_data / "themes/theme-001-1.tintorel", package);

  testing::CodexStandin standin(2, codex);
  std::vector<std::unique_ptr<testing::LaunchedProcess>> restarted;
  {
    Runtime runtime;
    testing::RecordingShell shell;
    app::SystemCodexLauncher launcher(runtime, paths);
    app::AppContext context(runtime, shell, launcher, paths, standin.port());

    auto start = std::chrono::steady_clock::now();
    const auto applied = run_task(runtime, app::apply_theme_flow(context, "theme-001", std::nullopt));
    const double apply_ms = milliseconds_since(start);
    if (!applied) {
      fmt::print(stderr, "{}\n", applied.error());
      return 1;
    }
    constexpr double apply_waits = 400.0;
    fmt::print("apply of a {:.1f} MB theme into {} pages: {:.0f} ms; its waits {:.0f} ms; total / waits {:.2f}x\n",
               static_cast<double>(package.size()) / 1e6, applied->pages.size(), apply_ms, apply_waits,
               apply_ms / apply_waits);

    start = std::chrono::steady_clock::now();
    const auto restored = run_task(runtime, app::restore_theme_flow(context));
    const double restore_ms = milliseconds_since(start);
    const auto log = *paths.app_data / "codex-launch.log";
    for (const pid_t pid : testing::standin_pids(std::filesystem::exists(log) ? testing::read_file(log) : "")) {
      restarted.push_back(std::make_unique<testing::LaunchedProcess>(pid));
    }
    if (!restored) {
      fmt::print(stderr, "{}\n", restored.error());
      return 1;
    }
    constexpr double restore_waits = 800 + 500 + 1200;
    fmt::print("restore with a restart of Codex: {:.0f} ms; its fixed waits {:.0f} ms; total / waits {:.2f}x\n",
               restore_ms, restore_waits, restore_ms / restore_waits);
    runtime.shutdown();
  }
}
