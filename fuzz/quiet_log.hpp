#pragma once

#include "log/log.hpp"

#include <string>
#include <vector>

namespace tintorel::fuzz {

// Warnings about skipped targets and images would flood the fuzzer's output.
inline void silence_logging() {
  std::vector<std::string> problems;
  log::configure(log::Filter::parse("off", problems), {});
}

}  // namespace tintorel::fuzz
