#pragma once

#include "child_process.hpp"
#include "temp_dir.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tintorel::testing {

// The stand-in's launcher in the source tree.
std::filesystem::path standin_program();

// A copy of the stand-in in `folder`, with a launcher of its own: a program of a path
// no other test runs, so stopping "the app's processes" stops only this test's.
std::filesystem::path copy_standin(const std::filesystem::path& folder);

// tests/codex_standin running on a free loopback port: Codex's DevTools endpoint with
// `windows` Codex-shaped pages; `program` is its launcher, started with `options` too
// ("--layout=side", "--window-size=900,640").
class CodexStandin {
 public:
  explicit CodexStandin(int windows = 1, const std::filesystem::path& program = standin_program(),
                        const std::vector<std::string>& options = {});

  bool running() { return process_->running(); }

  std::uint16_t port() const { return port_; }
  // Stops it as a signal to its process group would; the stand-in's exit status.
  int stop() { return process_->stop(); }

 private:
  // Starts it on a free port: empty once it answers, else what it printed.
  std::string start(int windows, const std::filesystem::path& program, const std::vector<std::string>& options);

  TempDir dir_;
  std::uint16_t port_ = 0;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace tintorel::testing
