#pragma once

#include "result.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tintorel::platform {

// A program this process started and stops again: it runs in a process group of its
// own with standard input from nothing and its output appended to a log file, and
// it and everything it started end when the object goes.
class ChildProcess {
 public:
  // The error is the system's reason, e.g. "No such file or directory".
  static Result<std::unique_ptr<ChildProcess>> start(const std::filesystem::path& program,
                                                     const std::vector<std::string>& arguments,
                                                     const std::filesystem::path& log);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool running();

 private:
  explicit ChildProcess(long id) : id_(id) {}

  long id_;
  bool ended_ = false;
};

}  // namespace tintorel::platform
