#pragma once

#include "platform/codex_processes.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tintorel::launch {

// What tells the Codex that launches with this launch log and port apart from other
// processes: the executable discovery finds, the record of the process the last
// launch started, and the port. Blocking: discovery asks the system.
platform::CodexIdentity codex_identity(std::uint16_t port, const std::optional<std::filesystem::path>& launch_log);

// Whether that Codex runs. Blocking.
bool codex_running(std::uint16_t port, const std::optional<std::filesystem::path>& launch_log);

}  // namespace tintorel::launch
