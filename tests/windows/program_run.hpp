#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tintorel::testing {

struct ProgramRun {
  unsigned long exit_code = 0;
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs `program` with `arguments` (and `input` on its standard input) in this process's
// environment and waits for it; a run longer than two minutes fails the test.
ProgramRun run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const std::string& input = "");

}  // namespace tintorel::testing
