#pragma once

#include "platform/windows/owned_handle.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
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

// `program` started with `arguments` and left to run, its standard output and error
// written to `output`; ended when the object goes, if it has not ended by then.
class StartedProgram {
 public:
  StartedProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& output);
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  // Its exit code once it has ended, waiting up to `limit`; nullopt while it runs.
  std::optional<unsigned long> wait(std::chrono::milliseconds limit);
  // Ends it at once, as the task manager does, and waits until it has ended.
  void kill();

 private:
  platform::windows::OwnedHandle process_;
};

}  // namespace tintorel::testing
