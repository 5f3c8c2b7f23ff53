#pragma once

#include "result.hpp"
#include "runtime/task.hpp"

#include <chrono>
#include <cstdint>
#include <string>

namespace tintorel::cdp {

// The browser behind the DevTools endpoint on 127.0.0.1:{port}, as its "/json/version"
// names it ("Chrome/120.0.6099.71"), from one request within `limit`. The error is the
// transport's text, "HTTP {status} {reason}" or what the answer lacks.
Task<Result<std::string>> browser_version(std::uint16_t port, std::chrono::milliseconds limit);

}  // namespace tintorel::cdp
