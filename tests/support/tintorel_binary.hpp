#pragma once

#include "process.hpp"
#include "temp_dir.hpp"

#include <map>
#include <string>
#include <vector>

namespace tintorel::testing {

// The built tintorel program (or a copy of it at `program`), run with its per-user
// folders inside a temporary folder.
class TintorelBinary {
 public:
  explicit TintorelBinary(const TempDir& home, std::filesystem::path program = TINTOREL_BINARY)
      : home_(home.path()), program_(std::move(program)) {}

  ProcessResult run(const std::vector<std::string>& arguments, std::map<std::string, std::string> env = {},
                    const std::string& input = {},
                    std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;

  // The same, with standard input and output on a terminal of their own (util-linux
  // `script`); the terminal's output, errors included, is in `out`.
  ProcessResult run_on_terminal(const std::vector<std::string>& arguments,
                                std::map<std::string, std::string> env = {}) const;

  std::filesystem::path app_data() const { return home_ / "config/com.tintorel.mivo"; }
  std::filesystem::path local_data() const { return home_ / "data/com.tintorel.mivo"; }
  std::filesystem::path logs() const { return home_ / "state/com.tintorel.mivo/logs"; }

  // `env` with the per-user folders inside home, no Codex named and the log filter
  // unset, unless given: what every run gets, and what a test sets for code it runs
  // itself (through ScopedEnv).
  std::map<std::string, std::string> environment(std::map<std::string, std::string> env = {}) const;

 private:

  std::filesystem::path home_;
  std::filesystem::path program_;
};

}  // namespace tintorel::testing
