/*
 * Gathers what is known of Codex into an identity and hands it to the platform's process check.
 */
#include "launch/codex_identity.hpp"

#include "launch/codex_executable.hpp"
#include "launch/launch_log.hpp"

namespace tintorel::launch {

platform::CodexIdentity codex_identity(std::uint16_t port, const std::optional<std::filesystem::path>& launch_log) {
  // Discovery may fail: the error is dropped and app stays empty, so the identity rests on the
  // other fields.
  const auto found = find_codex_executable();
  const auto log = launch_log_or_fallback(launch_log);
  return {.app = found ? std::optional(*found) : std::nullopt,
          .launch_record = log ? std::optional(launch_record_path(*log)) : std::nullopt,
          .devtools_port = port};
}

bool codex_running(std::uint16_t port, const std::optional<std::filesystem::path>& launch_log) {
  return platform::codex_running(codex_identity(port, launch_log));
}

}  // namespace tintorel::launch
