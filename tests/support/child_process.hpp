#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tintorel::testing {

// A program running in the background in its own process group, its output appended
// to `log`. The whole group is stopped (SIGTERM, then SIGKILL after 5 s) when the
// object goes.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& log);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // False once the program has ended.
  bool running();
  // Stops the group as the destructor does; the program's exit status, or -1 when it
  // was killed by a signal.
  int stop();

 private:
  pid_t pid_;
  bool ended_ = false;
  int status_ = 0;
};

}  // namespace tintorel::testing
