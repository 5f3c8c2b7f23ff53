#pragma once

#include "result.hpp"
#include "runtime/task.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <expected>
#include <string>

namespace tintorel::app {

// Makes sure Codex runs with its DevTools endpoint on a port: already so, restarted,
// or started. The success value is the sentence that says which.
class CodexLauncher {
 public:
  virtual ~CodexLauncher() = default;
  virtual Task<Result<std::string>> ensure_codex_cdp(std::uint16_t port) = 0;
};

}  // namespace tintorel::app
