#pragma once

#include <memory>
#include <string>

namespace tintorel::testing {

// Sends every log record (at the given filter) to memory while it lives, then back to
// standard error at info.
class LogCapture {
 public:
  explicit LogCapture(const std::string& filter = "trace");
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The records so far, one line each: "<level> <target>: <message>".
  std::string text() const;

 private:
  struct Sink;
  std::shared_ptr<Sink> sink_;
};

}  // namespace tintorel::testing
