/*
 * Tries the environment variable first, then the platform's lookups in order, and reports the
 * first launchable file with the rule that found it.
 */
#include "launch/codex_executable.hpp"

#include "log/log.hpp"
#include "log/targets.hpp"
#include "platform/codex_install.hpp"
#include "platform/launchable_file.hpp"
#include "result.hpp"

#include <cstdlib>

namespace tintorel::launch {
namespace {

std::optional<std::filesystem::path> chosen_by_environment() {
  // getenv needs a terminated string; data() gives one because the view spans a whole literal.
  const char* value = std::getenv(codex_exe_variable.data());
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::error_code error;
  auto path = std::filesystem::absolute(value, error);
  if (!error && platform::is_launchable_file(path)) return path;
  // An unusable value is logged and the search goes on, so it does not end discovery.
  log::warn(log_targets::launch, "{} names no executable file ({}); looking for Codex elsewhere", codex_exe_variable, value);
  return std::nullopt;
}

}  // namespace

Result<FoundCodex> discover_codex_executable() {
  if (auto chosen = chosen_by_environment()) return FoundCodex{std::move(*chosen), std::string(codex_exe_variable)};
  for (const auto& lookup : platform::codex_lookups()) {
    // Candidates are asked for one lookup at a time, so a hit spares the later lookups' work.
    for (auto& candidate : lookup.candidates()) {
      if (platform::is_launchable_file(candidate)) return FoundCodex{std::move(candidate), std::string(lookup.rule)};
    }
  }
  return std::unexpected(std::string(codex_not_found));
}

Result<std::filesystem::path> find_codex_executable() {
  auto found = discover_codex_executable();
  if (!found) return std::unexpected(std::move(found.error()));
  return std::move(found->executable);
}

}  // namespace tintorel::launch
