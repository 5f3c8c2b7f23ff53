#pragma once

#include "result.hpp"
#include "runtime/runtime.hpp"
#include "runtime/task.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tintorel::launch {

// The switches Codex is started with for its DevTools endpoint on `port`.
std::vector<std::string> codex_cdp_switches(std::uint16_t port);

// Finds Codex and starts it with
//   --remote-debugging-address=127.0.0.1 --remote-debugging-port={port}
// once the port is free, its output appended to `launch_log` (the fallback path when
// none is given; dropped when there is no home folder either) after a header line,
// then waits for its DevTools endpoint. Answers
// "Launched ChatGPT with --remote-debugging-port={port}". Codex is left running
// whatever happens after it started.
Task<Result<std::string>> launch_codex(Runtime& runtime, std::uint16_t port,
                                       std::optional<std::filesystem::path> launch_log);

}  // namespace tintorel::launch
