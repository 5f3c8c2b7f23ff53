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

// Stops every process of the Codex desktop app, when one runs, and waits for them to
// go (up to 15 s; on Linux survivors are then killed); then launches Codex as
// launch_codex does and answers as it does.
Task<Result<std::string>> restart_codex(Runtime& runtime, std::uint16_t port,
                                        std::optional<std::filesystem::path> launch_log);

}  // namespace tintorel::launch
