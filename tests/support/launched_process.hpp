#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tintorel::testing {

// A program that the program under test started detached (not our child), known by
// its process id. It is stopped with its process group (SIGTERM, then SIGKILL after
// 5 s) when the object goes.
class LaunchedProcess {
 public:
  explicit LaunchedProcess(pid_t pid) : pid_(pid) {}
  ~LaunchedProcess();
  LaunchedProcess(const LaunchedProcess&) = delete;
  LaunchedProcess& operator=(const LaunchedProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool running() const;
  // Its command line, word by word.
  std::vector<std::string> command_line() const;

 private:
  pid_t pid_;
};

// The process ids that stand-ins wrote into a launch log ("..., pid N"), in order.
std::vector<pid_t> standin_pids(const std::string& launch_log);

}  // namespace tintorel::testing
