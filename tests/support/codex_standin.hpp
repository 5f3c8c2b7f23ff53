#pragma once

#include "child_process.hpp"
#include "temp_dir.hpp"

#include <cstdint>
#include <memory>

namespace tintorel::testing {

// tests/codex_standin running on a free loopback port: Codex's DevTools endpoint with
// `windows` Codex-shaped pages.
class CodexStandin {
 public:
  explicit CodexStandin(int windows = 1);

  std::uint16_t port() const { return port_; }
  // Stops it as a signal to its process group would; the stand-in's exit status.
  int stop() { return process_->stop(); }

 private:
  TempDir dir_;
  std::uint16_t port_;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace tintorel::testing
