#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace tintorel::testing {

struct ProcessResult {
  int exit_code = -1;  // -1 when killed by a signal or timed out
  std::string out;
  std::string err;
};

// Runs a program to its end with extra environment variables (an empty value unsets
// the variable), feeding `input` on standard input. Killed after `timeout`.
ProcessResult run_process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
                          const std::string& input = {},
                          std::chrono::milliseconds timeout = std::chrono::seconds(60));

}  // namespace tintorel::testing
