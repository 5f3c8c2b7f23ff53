#pragma once

#include "result.hpp"
#include "runtime/task.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <expected>
#include <string>

namespace tintorel::app {

// Starting Codex with its DevTools endpoint on a port. The success value is the
// sentence that says what happened.
class CodexLauncher {
 public:
  virtual ~CodexLauncher() = default;
  // Makes sure Codex answers on the port: already so, restarted, or started.
  virtual Task<Result<std::string>> ensure_codex_cdp(std::uint16_t port) = 0;
  // Stops Codex when it runs and starts it again with the endpoint on the port.
  virtual Task<Result<std::string>> restart_codex(std::uint16_t port) = 0;
};

}  // namespace tintorel::app
