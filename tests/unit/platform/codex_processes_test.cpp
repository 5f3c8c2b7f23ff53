#include "platform/codex_processes.hpp"

#include "child_process.hpp"
#include "eventually.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace tintorel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void make_script(const fs::path& path, std::string_view body) {
  testing::write_file(path, "#!/bin/sh\n" + std::string(body) + "\n");
  fs::permissions(path, fs::perms::owner_all);
}

// The app's processes are those running its file: as their executable, or as the
// script an interpreter runs. Another program of the same name is not one of them.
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

  // A forked child runs the test's own file until its exec: wait until all four
  // run their own files, so the lookalikes are there to be wrongly stopped.
  for (const auto* file : {"app/ChatGPT", "app/Codex", "cli/ChatGPT", "cli/codex"}) {
    const std::optional<fs::path> path = dir / file;
    ASSERT_TRUE(testing::eventually([&] { return platform::codex_running(path); })) << file;
  }
  platform::stop_codex(dir / "app/ChatGPT");
  platform::stop_codex(dir / "app/Codex");
  EXPECT_TRUE(testing::eventually([&] { return !binary_app.running(); }, 10s));
  EXPECT_TRUE(testing::eventually([&] { return !script_app.running(); }, 10s));
  EXPECT_FALSE(platform::codex_running(dir / "app/ChatGPT"));
  EXPECT_FALSE(platform::codex_running(std::nullopt));
  EXPECT_TRUE(lookalike.running());
  EXPECT_TRUE(cli.running());
}

}  // namespace
}  // namespace tintorel
