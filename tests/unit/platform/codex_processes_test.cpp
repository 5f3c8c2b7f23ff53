#include "platform/codex_processes.hpp"

#include "child_process.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace tintorel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool ends_within(testing::ChildProcess& process, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (process.running()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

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

  for (const auto* app : {"app/ChatGPT", "app/Codex"}) {
    const std::optional<fs::path> path = dir / app;
    EXPECT_TRUE(platform::codex_running(path)) << app;
    platform::stop_codex(path);
  }
  EXPECT_TRUE(ends_within(binary_app, 10s));
  EXPECT_TRUE(ends_within(script_app, 10s));
  EXPECT_FALSE(platform::codex_running(dir / "app/ChatGPT"));
  EXPECT_FALSE(platform::codex_running(std::nullopt));
  EXPECT_TRUE(lookalike.running());
  EXPECT_TRUE(cli.running());
}

}  // namespace
}  // namespace tintorel
