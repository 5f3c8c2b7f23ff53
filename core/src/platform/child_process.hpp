#pragma once

#include "result.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tintorel::platform {

// A program this process started and stops again: it runs in a process group of its
// own with standard input from nothing and its output appended to a log file, and
// it and everything it started end when the object goes (after a grace of 2 s).
class ChildProcess {
 public:
  // `program` without a slash is looked up in the search path. The error is the
  // system's reason, e.g. "No such file or directory".
  static Result<std::unique_ptr<ChildProcess>> start(const std::filesystem::path& program,
                                                     const std::vector<std::string>& arguments,
                                                     const std::filesystem::path& log);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  long id() const { return id_; }
  // False once the program has ended.
  bool running();
  // Asks the program and everything it started to end, kills what is left after
  // `grace`, and waits for the program: its exit status, or -1 when a signal ended
  // it. Once stopped, it is not signalled again.
  int stop(std::chrono::milliseconds grace);

 private:
  explicit ChildProcess(long id) : id_(id) {}

  long id_;
  bool ended_ = false;
  bool stopped_ = false;
  int status_ = 0;
};

}  // namespace tintorel::platform
