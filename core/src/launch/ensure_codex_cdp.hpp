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

namespace tintorel::launch {

// Makes sure Codex answers on the DevTools port: "Codex already exposing CDP on port
// {port}" when it does within 1.5 s; otherwise a running Codex is restarted and a
// stopped one launched, answering as restart_codex and launch_codex do.
Task<Result<std::string>> ensure_codex_cdp(Runtime& runtime, std::uint16_t port,
                                           std::optional<std::filesystem::path> launch_log);

}  // namespace tintorel::launch
