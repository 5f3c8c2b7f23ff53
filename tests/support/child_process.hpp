#pragma once

#include "platform/child_process.hpp"

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tintorel::testing {

// The program's ChildProcess for tests: `argv` starts with the program, a failed start
// throws, and the whole group gets 5 s to end before it is killed when the object goes.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& log);
  ~ChildProcess() { stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return static_cast<pid_t>(process_->id()); }
  // False once the program has ended.
  bool running() { return process_->running(); }
  // Stops the group as the destructor does; the program's exit status, or -1 when it
  // was killed by a signal.
  int stop();

 private:
  std::unique_ptr<platform::ChildProcess> process_;
};

}  // namespace tintorel::testing
